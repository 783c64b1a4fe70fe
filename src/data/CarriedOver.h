#pragma once

namespace fb {
class Attachment;
}

namespace data {

// Balances brought over from another program are ledger rows of kind "이월", one row per balance. Points
// and prepaid deposits both sit in SBONUSPOINT, yet only points lapse; this table says which balance a
// row carries (BALANCE: 'P' points, 'D' deposit, 'R' receivable) and, for points, the day they were
// awarded in the old program (AWARDDAY; NULL: the row's own day). Written in the row's transaction.
constexpr char kCarriedOverTable[] = "TB_CARRIEDOVER";

// At connect: makes the table when missing.
void addCarriedOver(fb::Attachment &db);

} // namespace data
