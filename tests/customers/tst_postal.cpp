/*
 * Hands strings and hand-built XML to the postal functions and compares the encoded text, request
 * line, parsed page or split address they return. The helpers at the top assemble an answer from a
 * header and rows, so a case can leave out or spoil one part of it. Each slot ending in _data
 * fills a table of cases, and Qt Test runs the slot of the same name once for every row. The moc
 * include at the end is needed because the Q_OBJECT class is declared in a .cpp file.
 */
#include "PostalService.h"

#include <QTest>

namespace {

// The inside text goes in unescaped, so it has to be well-formed XML already, unless a case wants
// it broken.
QByteArray answer(const QByteArray &inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NewAddressListResponse>" + inside + "</NewAddressListResponse>";
}

// A message is present even when the flag is "Y", and the return code is 00 in both cases, so
// successYN alone can make the difference between a page and a refusal.
QByteArray header(const QByteArray &success, const QByteArray &totals)
{
    return "<cmmMsgHeader><successYN>" + success + "</successYN><returnCode>00</returnCode><errMsg>오류 내용</errMsg>"
        + totals + "</cmmMsgHeader>";
}

// Three different numbers, so that two fields read into each other's place would show.
const QByteArray kTotals = "<totalCount>150</totalCount><totalPage>3</totalPage><currentPage>2</currentPage>";

// The expected results read lnmAdres as the road address and rnAdres as the lot address.
QByteArray row(const QByteArray &zip, const QByteArray &road, const QByteArray &lot)
{
    return "<newAddressListAreaCdSearchAll><zipNo>" + zip + "</zipNo><lnmAdres>" + road + "</lnmAdres><rnAdres>" + lot
        + "</rnAdres></newAddressListAreaCdSearchAll>";
}

} // namespace

class TestPostal : public QObject
{
    Q_OBJECT

private slots:
    void searchTextEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        // Each Hangul syllable is three bytes in UTF-8, hence three escapes in lower-case hex; the
        // space becomes a plus.
        QTest::newRow("street and number") << "세종대로 110" << QByteArray("%ec%84%b8%ec%a2%85%eb%8c%80%eb%a1%9c+110");
        QTest::newRow("kept as they are") << "Az09!$'()*-._@" << QByteArray("Az09!$'()*-._@");
        // A plus sign in the text has to be escaped, since a bare one already stands for a space.
        QTest::newRow("other signs") << "a/b&c=d+e%~" << QByteArray("a%2fb%26c%3dd%2be%25%7e");
        QTest::newRow("empty") << "" << QByteArray();
    }

    void searchTextEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(postal::encodeSearchText(text), encoded);
    }

    void requestTarget()
    {
        // The key is passed in already escaped and must come out unchanged: escaping it again
        // would turn %2B into %252B.
        QCOMPARE(postal::requestTarget(QStringLiteral("Ab%2Bc%3D%3D"), 2, QStringLiteral("세종대로 110")),
                 QByteArray("/postal/retrieveNewAdressAreaCdSearchAllService/retrieveNewAdressAreaCdSearchAllService/"
                            "getNewAddressListAreaCdSearchAll?ServiceKey=Ab%2Bc%3D%3D&countPerPage=50&currentPage=2"
                            "&srchwrd=%ec%84%b8%ec%a2%85%eb%8c%80%eb%a1%9c+110"));
    }

    void pageOfAddresses()
    {
        // The unknown element between the two rows must be passed over without ending the list.
        const postal::Page page = postal::readAnswer(
            answer(header("Y", kTotals) + row("04524", "서울특별시 중구 세종대로 110 (태평로1가)", "태평로1가 31")
                   + "<other/>" + row("04520", "서울특별시 중구 세종대로 9", "태평로1가 1")));
        QVERIFY(!page.refused);
        QCOMPARE(page.totalCount, 150);
        QCOMPARE(page.totalPages, 3);
        QCOMPARE(page.currentPage, 2);
        // Counts the rows of this page, not the 150 of the whole search.
        QCOMPARE(page.rows.size(), 2);
        QCOMPARE(page.rows[0].zipCode, QStringLiteral("04524"));
        QCOMPARE(page.rows[0].roadAddress, QStringLiteral("서울특별시 중구 세종대로 110 (태평로1가)"));
        QCOMPARE(page.rows[1].lotAddress, QStringLiteral("태평로1가 1"));
    }

    // "N": the message two places after the flag, and nothing read after it.
    void refusal()
    {
        // The totals and the row are readable here, so the zero and the empty list show that
        // reading stopped at the refusal.
        const postal::Page page = postal::readAnswer(answer(header("N", kTotals) + row("1", "2", "3")));
        QVERIFY(page.refused);
        QCOMPARE(page.serviceMessage, QStringLiteral("오류 내용"));
        QCOMPARE(page.totalCount, 0);
        QVERIFY(page.rows.isEmpty());
        // A refusal without a message is still a refusal with empty text, not an AnswerError.
        const postal::Page bare = postal::readAnswer(answer("<cmmMsgHeader><successYN>N</successYN></cmmMsgHeader>"));
        QVERIFY(bare.refused);
        QCOMPARE(bare.serviceMessage, QString());
    }

    void unusableAnswers_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // The html element is left open, so the text isn't well-formed.
        QTest::newRow("not XML") << QByteArray("<html><body>503</body>");
        QTest::newRow("no header") << answer(row("1", "2", "3"));
        // A row needs its zip code and both addresses; this one lacks rnAdres.
        QTest::newRow("address of two parts")
            << answer(header("Y", kTotals)
                      + "<newAddressListAreaCdSearchAll><zipNo>1</zipNo><lnmAdres>2</lnmAdres>"
                        "</newAddressListAreaCdSearchAll>");
        QTest::newRow("count not a number") << answer(header("Y", "<totalCount>many</totalCount>"));
        QTest::newRow("empty") << QByteArray();
    }

    void unusableAnswers()
    {
        QFETCH(QByteArray, xml);
        QVERIFY_THROWS_EXCEPTION(postal::AnswerError, postal::readAnswer(xml));
    }

    void addressSplit_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        // The space before the bracket stays on the first line, so the two lines joined give the
        // address back exactly.
        QTest::newRow("bracketed end") << "서울특별시 중구 세종대로 110 (태평로1가)"
                                       << "서울특별시 중구 세종대로 110 "
                                       << "(태평로1가)";
        QTest::newRow("no brackets") << "서울특별시 중구 세종대로 9"
                                     << "서울특별시 중구 세종대로 9"
                                     << "";
        // The opening bracket alone decides the split; whatever follows it goes to the second
        // line, closed or not.
        QTest::newRow("no closing bracket") << "부산광역시 해운대구 우동 1 (우동"
                                            << "부산광역시 해운대구 우동 1 "
                                            << "(우동";
        QTest::newRow("text after the bracket") << "경기도 성남시 (분당동) 101동"
                                                << "경기도 성남시 "
                                                << "(분당동) 101동";
    }

    void addressSplit()
    {
        QFETCH(QString, address);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        const postal::Lines lines = postal::splitAddress(address);
        QCOMPARE(lines.line1, line1);
        QCOMPARE(lines.line2, line2);
    }
};

QTEST_MAIN(TestPostal)
#include "tst_postal.moc"
