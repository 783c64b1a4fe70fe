/*
 * Fills the four build-time version numbers into the Korean version text.
 */
#include "VersionText.h"

QString GetVersionText()
{
    return QStringLiteral("버전 : %1.%2.%3  빌드 : %4")
        .arg(KELVO_VERSION_MAJOR)
        .arg(KELVO_VERSION_MINOR)
        .arg(KELVO_VERSION_PATCH)
        .arg(KELVO_VERSION_TWEAK);
}
