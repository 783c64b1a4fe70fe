#pragma once

namespace fb {
class Attachment;
}

namespace data {

// The days a lapse run was made (RUNDAY), so that the first start of a day makes it once.
constexpr char kLapseRunsTable[] = "TB_LAPSERUNS";
// The lapse notices handed to the SMS sender: a customer's points lapsing on LAPSEDAY were announced
// NOTICEDAYS days before (or later, when no run came on that very day). Never announced twice.
constexpr char kLapseNoticesTable[] = "TB_LAPSENOTICES";

// The lapsing list of the report window, as the draw order computed it, for this connection only (a
// global temporary table: every counter fills its own and sees nobody else's).
constexpr char kLapsingListTable[] = "TB_LAPSINGLIST";

// At connect: makes the three tables when missing.
void addPointLapseTables(fb::Attachment &db);

} // namespace data
