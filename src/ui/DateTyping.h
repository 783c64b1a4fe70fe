#pragma once

class QDateTimeEdit;

// Makes a date (and time) field take a date typed as it is written, "2026-12-31" or "20261231": the
// digits fill the sections from the first one when the whole text is selected, and a separator typed
// after a section that already moved on by itself does not skip the next one.
void typeDatesAsWritten(QDateTimeEdit *edit);
