/*
 * Checks the shop's own record and the logo picture made for it. The record test opens the same
 * table twice, first empty and then with its row, and slips in a foreign change each time to see
 * that posting leaves it alone. The logo tests convert generated pictures in temporary folders and
 * inspect the resulting bitmap, down to its header.
 */
#include "Dataset.h"
#include "Sql.h"
#include "StoreRecord.h"
#include "TestFolder.h"
#include "fb/Transaction.h"

#include <QImage>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>

using data::Dataset;
using namespace sales::store;

class TestStoreRecord : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    // Declared after the folder, so it is destroyed, and the connection closed, before the folder
    // object goes.
    std::unique_ptr<fb::Attachment> m_att;

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_att = m_folder.attach();
    }

    // The first opening makes the one row; later ones edit it, writing only what they change.
    void oneRowEditedFieldByField()
    {
        sql::exec(*m_att, "DELETE FROM TB_USERINFO");
        for (int opening = 0; opening < 2; ++opening) {
            fb::Transaction tr(*m_att);
            Dataset record(tr);
            openForEditing(record);
            QCOMPARE(record.state(), Dataset::State::Edit);
            QCOMPARE(record.value(col::kNum).toInt(), 1);
            QCOMPARE(sql::scalar(*m_att, "SELECT COUNT(*) FROM TB_USERINFO").toInt(), 1);
            // Another counter's change to another field while this one is open.
            sql::exec(*m_att, "UPDATE TB_USERINFO SET TEL = ?", {QStringLiteral("02-%1").arg(opening)});
            // On the second pass the record was opened with TEL at 02-0 and the row has since
            // become 02-1. Posting the whole record would bring 02-0 back; writing just the shop
            // name keeps 02-1.
            record.setValue(col::kSangho, QStringLiteral("행복마트%1").arg(opening));
            record.post();
        }
        const auto row = sql::rows(*m_att, "SELECT SANGHO, TEL FROM TB_USERINFO").value(0);
        QCOMPARE(row.value("SANGHO").toString(), QStringLiteral("행복마트1"));
        QCOMPARE(row.value("TEL").toString(), QStringLiteral("02-1"));
    }

    void logoIsStretchedTo800By150_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("photo") << QSize(320, 240);
        QTest::newRow("wide banner") << QSize(2000, 100);
    }
    // The proportions are not kept: both 320x240 and 2000x100 end up as exactly 800x150.
    void logoIsStretchedTo800By150()
    {
        QFETCH(QSize, size);
        QTemporaryDir dir;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(dir.filePath("shop.jpg"), "JPEG"));
        const QString logo = dir.filePath("image/logo.bmp"); // its folder made on the way
        QVERIFY(writeLogo(dir.filePath("shop.jpg"), logo));
        QImage stored;
        QVERIFY(stored.load(logo, "BMP"));
        QCOMPARE(stored.size(), QSize(800, 150));
        QFile file(logo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // In a BMP the 14-byte file header is followed by the info header, whose bit count sits 14
        // bytes in, so at offset 28 as a little-endian 16-bit value. Reading 30 bytes just covers
        // it.
        QCOMPARE(qFromLittleEndian<quint16>(file.read(30).constData() + 28), quint16(24)); // bits per pixel
        // The far corner shows that the picture fills the whole area without a border. JPEG is
        // lossy, hence the tolerance.
        QVERIFY(qAbs(stored.pixelColor(799, 149).blue() - 255) < 8);
    }

    void noPictureNoLogo()
    {
        QTemporaryDir dir;
        QFile text(dir.filePath("notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        // The name says JPEG but the content does not decode; the call must report that and leave
        // no logo file behind.
        QVERIFY(!writeLogo(text.fileName(), dir.filePath("logo.bmp")));
        QVERIFY(!QFile::exists(dir.filePath("logo.bmp")));
    }
};

QTEST_MAIN(TestStoreRecord)
#include "tst_storerecord.moc"
