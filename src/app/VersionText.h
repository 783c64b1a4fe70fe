#pragma once

#include <QString>

// "버전 : major.minor.release  빌드 : build", from the version the program was built with.
QString GetVersionText();
