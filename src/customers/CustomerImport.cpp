/*
 * Turns a table of imported cells into customers and their opening balances. kRules describes the
 * fields once, and the header matching, the saved settings and convert() all go through it.
 * convert() makes checked values and problem texts from one row without the database, and rows()
 * adds the duplicate marks to show what an import would meet. run() goes over the table twice: the
 * first pass refuses the whole file on any problem, the second writes customers, ledger rows and
 * one journal entry in a single transaction committed at the end.
 */
#include "CustomerImport.h"

#include "Journal.h"

#include "BirthDates.h"
#include "CardNumbers.h"
#include "Formats.h"
#include "IniFile.h"
#include "Ledger.h"
#include "PhoneNumber.h"
#include "fb/Statement.h"

#include <QRegularExpression>
#include <QSet>

using core::AppError;
using core::FormatPhoneNumber;
using core::IniFile;
using core::phoneDigits;
using core::ThisYearDate;

namespace customers {

namespace {

// Selects the branch of convert() that checks and converts a cell.
enum class Kind { Text, Name, Card, Grade, Phone, Date, SolarLunar, Sex, Amount };

struct FieldRule
{
    // Serves as the key in ImportRow::values, as the ini key and, for customer columns, as the
    // parameter name in kInsert, so a renamed column has to change in all of these.
    const char *column;
    const char *title;
    const char *headers; // "|"-separated, compared without blanks and letter case
    Kind kind;
    // 0 switches the length check off, as for dates and amounts.
    int length; // characters the column holds
};

// The order is also that of importFields() and of the problems listed for a row.
const FieldRule kRules[] = {
    {"CUSTNAME", "고객성명", "고객성명|성명|이름|고객명|name", Kind::Name, 50},
    {"CARDNO", "카드번호", "카드번호|카드|회원번호|card|cardno", Kind::Card, 20},
    {"GROUPNAME", "그룹", "그룹|등급|회원등급|grade", Kind::Grade, 4},
    {"HOMETEL", "자택전화", "자택전화|전화|전화번호|집전화|tel", Kind::Phone, 14},
    {"HP", "이동전화", "이동전화|휴대폰|핸드폰|휴대전화|hp|mobile", Kind::Phone, 14},
    {"EMAIL", "전자우편", "전자우편|이메일|email|e-mail", Kind::Text, 60},
    {"HOMEZIPCODE", "우편번호", "우편번호|zip|zipcode", Kind::Text, 7},
    {"HOMEJUSO1", "주소1", "주소1|주소|자택주소", Kind::Text, 255},
    {"HOMEJUSO2", "주소2", "주소2|상세주소", Kind::Text, 255},
    {"CARNUMBER", "차량번호", "차량번호|차번", Kind::Text, 20},
    {"BIRTHDAY", "생년월일", "생년월일|생일", Kind::Date, 0},
    {"BSL", "양음", "양음|양/음|음양|음/양", Kind::SolarLunar, 2},
    {"FM", "성별", "성별|sex", Kind::Sex, 2},
    {"MEMO1", "메모", "메모|비고|memo", Kind::Text, 8000},
    {"REGDATE", "등록일", "등록일|가입일", Kind::Date, 0},
    {"LASTORDER", "최종거래", "최종거래|최종구매|최근거래", Kind::Date, 0},
    // Balances from the old program: ledger rows, not customer columns.
    {"OPENPOINTS", "이월 적립금", "이월적립금|적립금|적립잔액|포인트|point|points", Kind::Amount, 0},
    {"OPENPOINTSDAY", "적립일", "적립일|적립일자|포인트적립일", Kind::Date, 0},
    {"OPENMISU", "이월 미수금", "이월미수금|미수금|미수잔액|미수", Kind::Amount, 0},
    {"OPENDEPOSIT", "이월 선불금", "이월선불금|선불금|선불잔액|선불|예치금", Kind::Amount, 0},
};

// What the old program gave a row as balances.
sales::OpeningBalances balancesOf(const QVariantHash &v)
{
    // A key missing from the row reads as a zero amount or an invalid date, so a row without
    // balances needs no special case.
    sales::OpeningBalances b;
    b.points = v.value(QStringLiteral("OPENPOINTS")).value<core::Currency>();
    b.pointsAwarded = v.value(QStringLiteral("OPENPOINTSDAY")).toDate();
    b.receivable = v.value(QStringLiteral("OPENMISU")).value<core::Currency>();
    b.deposit = v.value(QStringLiteral("OPENDEPOSIT")).value<core::Currency>();
    return b;
}

// "12,345", "12345원", "1 234": whole won, never negative.
bool amountOf(const QString &text, core::Currency *out)
{
    // Blanks go before the suffix is looked for: "12,345 원" becomes "12345원" and then "12345".
    QString t = text;
    t.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    if (t.endsWith(QStringLiteral("원")))
        t.chop(1);
    // raw() counts in units of 1/kScale, so a remainder means a fraction of a won. The parse
    // stands first because *out counts only once it has succeeded.
    return core::Currency::parse(t, out) && *out >= core::Currency() && out->raw() % core::Currency::kScale == 0;
}

const QString kSection = QStringLiteral("CUSTIMPORT");

// Both sides of a header comparison pass through here, so a heading "이월 적립금" meets the spelling
// "이월적립금" and "E-Mail" meets "e-mail".
QString compact(const QString &text)
{
    QString s = text.toLower();
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// Null for a column that kRules lacks. convert() dereferences the result for "BIRTHDAY", so that
// entry has to stay in the table.
const FieldRule *ruleOf(const QString &column)
{
    for (const FieldRule &r : kRules)
        if (column == QLatin1String(r.column))
            return &r;
    return nullptr;
}

// "1970-01-15", "1970.1.15", "1970/01/15", "19700115", "1970. 1. 15.", a time after the date ignored.
QDate dateOf(const QString &text)
{
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})\\.?$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QString t = text.trimmed();
    // A colon gives away a time: "1970-01-15 00:00:00" is cut at its first blank. This has to come
    // before the blanks are removed, or date and time would run together and match neither
    // pattern.
    if (t.contains(QLatin1Char(':')))
        t = t.section(QLatin1Char(' '), 0, 0);
    t.remove(QLatin1Char(' '));
    QRegularExpressionMatch m = separated.match(t);
    if (!m.hasMatch())
        m = packed.match(t);
    if (!m.hasMatch())
        return {};
    // An impossible day such as 1970-02-30 gives an invalid date, which convert() reports just
    // like a text that matches neither pattern.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// A spreadsheet that took a telephone for a number dropped its leading zero: no Korean number has 9 or
// 10 digits without one.
QString withLeadingZero(const QString &digits)
{
    // "1012345678" becomes "01012345678" and "212345678" becomes "0212345678"; eight digits are
    // left as they are.
    const bool lost = (digits.size() == 9 || digits.size() == 10) && !digits.startsWith(QLatin1Char('0'));
    return lost ? QLatin1Char('0') + digits : digits;
}

// Gives the stored form of the first spelling equal to the whole text, letter case aside: "f"
// gives "여". Empty means no match, which an empty text gives as well, so callers look at the text
// to tell a missing cell from an unknown one.
QString oneOf(const QString &text, const QList<QPair<QStringList, QString>> &choices)
{
    for (const auto &[spellings, value] : choices)
        for (const QString &s : spellings)
            if (text.compare(s, Qt::CaseInsensitive) == 0)
                return value;
    return {};
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The stored customers, by card number and by name.
struct Stored
{
    // The values are descriptions of the customer, ready for the duplicate message; the first
    // customer read under a key is the one kept.
    QHash<QString, QString> cards;
    QHash<QString, QString> names;
};

Stored readStored(fb::Attachment &db)
{
    Stored s;
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
    fb::TransactionScope scope(tr);
    fb::Statement q(tr, QStringLiteral("SELECT CUSTOMERIDNO, CARDNO, CUSTNAME FROM TB_CUSTOMER"));
    q.execute();
    while (q.next()) {
        const QString who = QStringLiteral("고객 %1 %2").arg(q.value(0).toInt()).arg(q.value(2).toString());
        // Trimmed because the cells are trimmed too; a number stored with trailing blanks would
        // otherwise not be found.
        const QString card = q.value(1).toString().trimmed();
        if (!card.isEmpty() && !s.cards.contains(card))
            s.cards.insert(card, who);
        if (!s.names.contains(q.value(2).toString()))
            s.names.insert(q.value(2).toString(), who);
    }
    q.close();
    scope.commit();
    return s;
}

// Marks each row that collides with a stored customer or with a row before it, the rows given in
// their order one at a time.
class DuplicateMarks
{
public:
    explicit DuplicateMarks(const Stored &stored)
        : m_stored(stored)
    {
    }

    // The card decides first, and the name is compared only when the card gave no collision. A
    // stored customer is named in preference to an earlier row.
    void mark(ImportRow &row)
    {
        const QString card = row.values.value(QStringLiteral("CARDNO")).toString();
        const QString name = row.values.value(QStringLiteral("CUSTNAME")).toString();
        if (!card.isEmpty()) {
            if (m_stored.cards.contains(card))
                row.duplicate = QStringLiteral("카드번호 %1: %2").arg(card, m_stored.cards.value(card));
            else if (m_cardLines.contains(card))
                row.duplicate = QStringLiteral("카드번호 %1: %2행").arg(card).arg(m_cardLines.value(card));
            // Tells a card collision from a mere name match: run() takes the card number away only
            // from the former when it imports duplicates.
            row.duplicateCard = !row.duplicate.isEmpty();
            // The first row with a card stays on record: with the same card in rows 2, 5 and 9,
            // both 5 and 9 refer to row 2.
            if (!m_cardLines.contains(card))
                m_cardLines.insert(card, row.line);
        }
        if (row.duplicate.isEmpty() && !name.isEmpty()) {
            if (m_stored.names.contains(name))
                row.duplicate = QStringLiteral("같은 이름: %1").arg(m_stored.names.value(name));
            else if (m_nameLines.contains(name))
                row.duplicate = QStringLiteral("같은 이름: %1행").arg(m_nameLines.value(name));
        }
        if (!m_nameLines.contains(name))
            m_nameLines.insert(name, row.line);
    }

private:
    // Held by reference, so the Stored has to outlive the marks, as the locals in rows() and run()
    // do.
    const Stored &m_stored;
    QHash<QString, int> m_cardLines, m_nameLines;
};

// RETURNING hands back the number drawn from the generator, which run() needs to post the opening
// balances. The balance fields have no parameter here since they become ledger rows.
const char *const kInsert
    = "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CARDNO, CUSTNAME, HOMETEL, HP, EMAIL, HOMEZIPCODE, "
      "HOMEJUSO1, HOMEJUSO2, CARNUMBER, BIRTHDAY, BSL, YBIRTHDAY, NAI, FM, MEMO1, REGDATE, LASTORDER) "
      "VALUES (GEN_ID(GEN_TB_CUSTOMER_IDNO, 1), :GROUPNAME, :CARDNO, :CUSTNAME, :HOMETEL, :HP, :EMAIL, "
      ":HOMEZIPCODE, :HOMEJUSO1, :HOMEJUSO2, :CARNUMBER, :BIRTHDAY, :BSL, :YBIRTHDAY, :NAI, :FM, :MEMO1, "
      ":REGDATE, :LASTORDER) RETURNING CUSTOMERIDNO";

// With 13 lines, ten are shown and the closing line counts the other 3.
QString refusal(const QStringList &lines)
{
    constexpr int kShown = 10;
    QString text = QStringLiteral("가져올 수 없는 줄이 있어 아무것도 가져오지 않았습니다.\r\n");
    for (int i = 0; i < std::min<int>(kShown, lines.size()); ++i)
        text += QStringLiteral("\r\n") + lines[i];
    if (lines.size() > kShown)
        text += QStringLiteral("\r\n… 외 %1건").arg(lines.size() - kShown);
    return text;
}

} // namespace

const QList<ImportField> &importFields()
{
    // Built once, on the first call, so the reference handed out stays valid and later calls cost
    // nothing.
    static const QList<ImportField> fields = [] {
        QList<ImportField> list;
        for (const FieldRule &r : kRules)
            list.append({QLatin1String(r.column), QString::fromUtf8(r.title),
                         QString::fromUtf8(r.headers).split(QLatin1Char('|'))});
        return list;
    }();
    return fields;
}

ImportSettings ImportSettings::load(const IniFile &ini, const QStringList &firstRow)
{
    ImportSettings s;
    if (!ini.sectionExists(kSection)) {
        // Without a saved section the mapping comes from the headings. The contains() test in the
        // loop condition ends the search at the first hit, so the leftmost matching column wins; a
        // field without a hit stays unmapped.
        for (const ImportField &f : importFields())
            for (int c = 0; c < firstRow.size() && !s.columns.contains(f.column); ++c)
                for (const QString &h : f.headers)
                    if (compact(firstRow[c]) == compact(h))
                        s.columns.insert(f.column, c);
        return s;
    }
    s.header = ini.readBool(kSection, QStringLiteral("HEADER"), true);
    // Only 1 means Import; every other number reads as Skip.
    s.duplicates
        = ini.readInteger(kSection, QStringLiteral("DUPLICATES"), 0) == 1 ? Duplicates::Import : Duplicates::Skip;
    s.newCardNumbers = ini.readBool(kSection, QStringLiteral("NEWCARDNO"), false);
    for (const ImportField &f : importFields()) {
        const int column = ini.readInteger(kSection, f.column, 0); // 1-based, 0 = not taken
        if (column > 0)
            s.columns.insert(f.column, column - 1);
    }
    return s;
}

void ImportSettings::save(IniFile &ini) const
{
    ini.writeBool(kSection, QStringLiteral("HEADER"), header);
    ini.writeInteger(kSection, QStringLiteral("DUPLICATES"), duplicates == Duplicates::Import ? 1 : 0);
    ini.writeBool(kSection, QStringLiteral("NEWCARDNO"), newCardNumbers);
    // Fields without a column are written too, as 0, so that a mapping the operator has removed
    // does not survive from an earlier save. Column 0 is stored as 1. Once the section exists,
    // load() no longer looks at the headings.
    for (const ImportField &f : importFields())
        ini.writeInteger(kSection, f.column, columns.contains(f.column) ? columns.value(f.column) + 1 : 0);
}

// The day is fixed here for the whole import, so ages, birthdays and default dates agree even when
// a run passes midnight.
CustomerImport::CustomerImport(fb::Attachment &db, ImportTable table, int cardNoLength, const QDate &today)
    : m_db(db)
    , m_table(std::move(table))
    , m_cardNoLength(cardNoLength)
    , m_today(today)
{
}

// Reads only the table, the settings, the card length and the day. These do not change during
// run(), so converting a row again in the second pass gives the values checked in the first. The
// index has to lie within the table's rows.
ImportRow CustomerImport::convert(int index) const
{
    const QStringList &cells = m_table.rows[index];
    ImportRow row;
    // Counted from 1 with the heading included: the first row below a heading has index 1 and is
    // reported as 2행.
    row.line = index + 1;
    auto problem = [&row](const FieldRule &r, const QString &what) {
        row.problems << QStringLiteral("%1행: %2%3").arg(row.line).arg(QString::fromUtf8(r.title), what);
    };
    for (const FieldRule &r : kRules) {
        const QString column = QLatin1String(r.column);
        const int source = m_settings.columns.value(column, -1);
        // An unmapped field, or one mapped beyond the end of a short row, reads as an empty cell.
        // Of all the fields, the name alone is refused for being empty.
        const QString text = source >= 0 && source < cells.size() ? cells[source].trimmed() : QString();
        QVariant value;
        switch (r.kind) {
        case Kind::Name:
            if (text.isEmpty())
                problem(r, QStringLiteral("이(가) 없습니다."));
            value = text;
            break;
        case Kind::Card:
            value = completeCardNumber(text, m_cardNoLength);
            break;
        case Kind::Grade:
            // An empty cell gets the default grade, while an unknown grade comes back empty from
            // oneOf() and is reported below.
            value = text.isEmpty() ? QStringLiteral("실버")
                                   : oneOf(text,
                                           {{{QStringLiteral("실버")}, QStringLiteral("실버")},
                                            {{QStringLiteral("골드")}, QStringLiteral("골드")},
                                            {{QStringLiteral("VIP")}, QStringLiteral("VIP")},
                                            {{QStringLiteral("VVIP")}, QStringLiteral("VVIP")}});
            if (value.toString().isEmpty())
                problem(r,
                        QLatin1Char(' ') + quoted(text)
                            + QStringLiteral("은(는) 실버, 골드, VIP, VVIP 가운데 하나가 아닙니다."));
            break;
        case Kind::Phone:
            // Punctuation is stripped and a lost zero restored before formatting. An empty result
            // for a cell that had text means that no telephone number came out of it.
            value = FormatPhoneNumber({}, withLeadingZero(phoneDigits(text)));
            if (!text.isEmpty() && value.toString().isEmpty())
                problem(r, QLatin1Char(' ') + quoted(text) + QStringLiteral("은(는) 전화번호가 아닙니다."));
            break;
        case Kind::Date:
            if (!text.isEmpty()) {
                value = dateOf(text);
                if (!value.toDate().isValid())
                    problem(r, QLatin1Char(' ') + quoted(text) + QStringLiteral("은(는) 날짜가 아닙니다."));
            }
            break;
        case Kind::SolarLunar:
            value = oneOf(text,
                          {{{QStringLiteral("양"), QStringLiteral("양력")}, QStringLiteral("양")},
                           {{QStringLiteral("음"), QStringLiteral("음력")}, QStringLiteral("음")}});
            if (!text.isEmpty() && value.toString().isEmpty())
                problem(r, QLatin1Char(' ') + quoted(text) + QStringLiteral("은(는) 양 또는 음이 아닙니다."));
            break;
        case Kind::Sex:
            value
                = oneOf(text,
                        {{{QStringLiteral("남"), QStringLiteral("남자"), QStringLiteral("M")}, QStringLiteral("남")},
                         {{QStringLiteral("여"), QStringLiteral("여자"), QStringLiteral("F")}, QStringLiteral("여")}});
            if (!text.isEmpty() && value.toString().isEmpty())
                problem(r, QLatin1Char(' ') + quoted(text) + QStringLiteral("은(는) 남 또는 여가 아닙니다."));
            break;
        case Kind::Text:
            value = text;
            break;
        case Kind::Amount:
            if (!text.isEmpty()) {
                core::Currency amount;
                if (amountOf(text, &amount))
                    value = QVariant::fromValue(amount);
                else
                    problem(r,
                            QLatin1Char(' ') + quoted(text)
                                + QStringLiteral("은(는) 0 이상의 원 단위 금액이 아닙니다."));
            }
            break;
        }
        // Measured on the converted value, since that is what gets stored: a card number has been
        // padded by now and a telephone formatted.
        if (r.length > 0 && value.toString().size() > r.length)
            problem(r, QStringLiteral("이(가) %1자보다 깁니다.").arg(r.length));
        // Only values are held: a missing column reads as null, and a file of 100,000 rows is held whole.
        if (!value.isNull() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            row.values.insert(column, value);
    }

    QVariantHash &v = row.values;
    const QDate birthday = v.value(QStringLiteral("BIRTHDAY")).toDate();
    if (birthday.isValid()) {
        // A birth date without a mark counts as solar, and the mark is stored that way. It has to
        // be set before the birthday is worked out from it.
        if (v.value(QStringLiteral("BSL")).isNull())
            v.insert(QStringLiteral("BSL"), QStringLiteral("양"));
        const ThisYearDate day = thisYearBirthday(birthday, v.value(QStringLiteral("BSL")).toString(), m_today);
        if (day.ok())
            v.insert(QStringLiteral("YBIRTHDAY"), day.date);
        else
            problem(*ruleOf(QStringLiteral("BIRTHDAY")),
                    QLatin1Char(' ') + quoted(core::formats::dateToText(birthday)) + QStringLiteral(": ")
                        + day.message);
        v.insert(QStringLiteral("NAI"), koreanAge(birthday, m_today));
    } else {
        v.insert(QStringLiteral("YBIRTHDAY"), QVariant());
        v.insert(QStringLiteral("NAI"), 0);
    }
    // Comes before LASTORDER, which falls back on it: a row with neither date gets today in both,
    // and a row with only a registration date gets that date in both.
    if (v.value(QStringLiteral("REGDATE")).isNull())
        v.insert(QStringLiteral("REGDATE"), m_today);
    if (v.value(QStringLiteral("LASTORDER")).isNull())
        v.insert(QStringLiteral("LASTORDER"), v.value(QStringLiteral("REGDATE")));
    // Left out when the row already has a problem: an amount or date that could not be read is
    // missing from v, and judging the balances without it could add a misleading second message.
    if (row.problems.isEmpty())
        if (const QString fault = sales::openingBalancesFault(balancesOf(v), m_today); !fault.isEmpty())
            row.problems << QStringLiteral("%1행: %2").arg(row.line).arg(fault);
    return row;
}

// Rows with problems and duplicates are included, marked as such, so the list matches the table
// row for row below the heading.
QList<ImportRow> CustomerImport::rows() const
{
    QList<ImportRow> rows;
    const Stored stored = readStored(m_db);
    DuplicateMarks marks(stored);
    for (int i = m_settings.header ? 1 : 0; i < m_table.rows.size(); ++i) {
        rows << convert(i);
        marks.mark(rows.last());
    }
    return rows;
}

// newCardNo supplies one serial per call, and 0 from it stops the import. An AppError raised while
// writing is turned into the result's message; ok stays unset on each refusal.
ImportResult CustomerImport::run(const std::function<qint64()> &newCardNo) const
{
    ImportResult result;
    // Two passes over the file, converting each row again in the second, instead of holding every
    // converted row: a file of 100,000 customers held that way took some 300 MB. The first finds what
    // refuses the whole file and the card numbers it brings.
    const int first = m_settings.header ? 1 : 0;
    QStringList problems;
    // Card numbers in use, so a new number never takes one of them.
    QSet<QString> taken;
    const Stored stored = readStored(m_db);
    for (auto it = stored.cards.cbegin(); it != stored.cards.cend(); ++it)
        taken.insert(it.key());
    for (int i = first; i < m_table.rows.size(); ++i) {
        const ImportRow row = convert(i);
        problems << row.problems;
        // The whole file is gathered before any number is made, so a new number for row 2 cannot
        // take the card that row 50 brings. Rows without a card add an empty text, which no new
        // number equals, as those begin with "9".
        taken.insert(row.values.value(QStringLiteral("CARDNO")).toString());
    }
    if (!problems.isEmpty()) {
        result.message = refusal(problems);
        return result;
    }

    // Declared outside the try block so that the catch can name the row that was being worked on.
    int line = 0;
    qsizetype carriedRows = 0;
    core::Currency carriedPoints, carriedReceivable;
    try {
        fb::Transaction tr(m_db);
        fb::TransactionScope scope(tr);
        fb::Statement insert(tr, QLatin1String(kInsert));
        sales::Ledger ledger(m_db, m_operator);
        const QString memo = m_table.fileName.isEmpty() ? QStringLiteral("고객 가져오기") : m_table.fileName;
        // Fresh marks fed in the same order as in rows() find the same duplicates, as long as the
        // stored customers have not changed in between.
        DuplicateMarks marks(stored);
        for (int i = first; i < m_table.rows.size(); ++i) {
            ImportRow row = convert(i);
            marks.mark(row);
            line = row.line;
            // Decided before a card number is made and before the insert, so a skipped row uses up
            // no serial and posts no balances.
            if (!row.duplicate.isEmpty() && m_settings.duplicates == ImportSettings::Duplicates::Skip) {
                ++result.skipped;
                continue;
            }
            QVariantHash values = row.values;
            // The number already belongs to someone else, so this customer goes in without it and,
            // with newCardNumbers set, gets a new one just below.
            if (row.duplicateCard)
                values.insert(QStringLiteral("CARDNO"), QVariant());
            if (values.value(QStringLiteral("CARDNO")).isNull() && m_settings.newCardNumbers) {
                QString card;
                // With length 8, serial 42 gives "90000042"; if that is taken, the next serial is
                // tried. newCardNo therefore has to return a different serial each time, or the
                // loop would not end.
                do {
                    const qint64 serial = newCardNo();
                    if (serial == 0)
                        throw AppError(QStringLiteral("새 카드번호를 만들 수 없습니다."));
                    card = newCardNumber(serial, m_cardNoLength);
                } while (taken.contains(card));
                // Recorded at once, so that a later row of this run cannot be given the same
                // number.
                taken.insert(card);
                values.insert(QStringLiteral("CARDNO"), card);
            }
            // Driven by the statement's parameters rather than by the row: a key the row lacks
            // binds as null, and the balance keys are passed over.
            for (const QString &name : insert.parameterNames())
                insert.bind(name, values.value(name));
            insert.execute();
            // Fetches the row that RETURNING produces; the customer number can be read only after
            // it, and before close() frees the statement for the next customer.
            insert.next();
            const int custNo = insert.value(0).toInt();
            insert.close();
            // Follows the insert because the ledger rows need the new customer number, and shares
            // its transaction so that customer and balances are committed together.
            if (const sales::OpeningBalances balances = balancesOf(values); !balances.isEmpty()) {
                carriedRows += ledger.postOpeningBalances(tr, custNo, balances, m_today, memo).size();
                // Points and deposit form one sum: 5,000 points and 20,000 deposit add 25,000. The
                // receivable is kept apart.
                carriedPoints += balances.points + balances.deposit;
                carriedReceivable += balances.receivable;
            }
            ++result.imported;
        }
        // One entry for the whole import, last, so the journal's head is held only for its commit.
        data::JournalEntry entry {data::JournalKind::Import, {}, {},
                                  data::JournalChanges()
                                      .value(QStringLiteral("파일"), m_table.fileName)
                                      .value(QStringLiteral("고객"), result.imported)
                                      .value(QStringLiteral("중복 제외"), result.skipped)
                                      .value(QStringLiteral("이월 행"), carriedRows)
                                      .value(QStringLiteral("이월 적립금·선불금"), QVariant::fromValue(carriedPoints))
                                      .value(QStringLiteral("이월 미수금"), QVariant::fromValue(carriedReceivable))
                                      .toString()};
        entry.pointsAwarded = carriedPoints.roundedWhole();
        data::appendJournal(tr, entry, m_operator);
        scope.commit();
    } catch (const AppError &e) {
        // The error came before the commit was complete, so the rows counted so far must not be
        // reported as imported.
        result.imported = 0;
        result.skipped = 0;
        result.message = refusal({QStringLiteral("%1행: %2").arg(line).arg(e.message())});
        return result;
    }
    // Set only after the commit has gone through.
    result.ok = true;
    result.message = QStringLiteral("고객 %1명을 가져왔습니다.").arg(result.imported);
    if (result.skipped > 0)
        result.message += QStringLiteral("\r\n중복된 %1명은 가져오지 않았습니다.").arg(result.skipped);
    for (const QString &note : m_table.notes)
        result.message += QStringLiteral("\r\n") + note;
    return result;
}

} // namespace customers
