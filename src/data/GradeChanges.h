#pragma once

namespace fb {
class Attachment;
}

namespace data {

// Every grade the review changed, with the spending that decided it, the operator and the time
// (REVIEWMONTH "yyyy-MM" when the monthly review applied it by itself, else NULL).
constexpr char kGradeChangesTable[] = "TB_GRADECHANGES";
// The months whose review has applied itself, one row each: its key lets one counter only do it.
constexpr char kGradeReviewsTable[] = "TB_GRADEREVIEWS";

// At connect: makes both tables when missing.
void addGradeChanges(fb::Attachment &db);

} // namespace data
