#pragma once

#include <QString>
#include <functional>

class TDm;

// The lapse figures: the run over every customer (the first ever, then daily runs) and the points
// lapsing soon for one customer. Prints its lines through `line` and returns the keys for the last
// line, each with its leading space. Leaves the rules as it found them.
QString lapseFigures(TDm &dm, int runs, const std::function<void(const QString &, double, double)> &line);
