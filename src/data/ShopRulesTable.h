#pragma once

namespace fb {
class Attachment;
}

namespace data {

// The shop's rules for lapsing points and grades by spending, one row shared by every counter. Its
// defaults leave both off, so a database that gets the table behaves as before.
constexpr char kShopRulesTable[] = "TB_SHOPRULES";

// At connect: makes the table with its one row of defaults when missing. A database whose owner
// keeps its objects to himself stays as it is; the rules then read as their defaults.
void addShopRules(fb::Attachment &db);

} // namespace data
