/*
 * Checks how customer photos are encoded and stored and how a customer is marked dormant.
 * photoJpeg turns a picture into JPEG bytes of a fixed size; storePhoto, storedPhoto, hasPhoto and
 * deletePhoto work on the data module's image dataset, which they are expected to leave closed.
 * makeDormant changes the row the customer dataset stands on, so the tests open it and locate the
 * customer first. Database triggers that raise an exception make writes fail, to show that the
 * datasets recover.
 */
#include "CustomerDatabase.h"
#include "CustomerPhotos.h"
#include "Dataset.h"
#include "TDm.h"

#include <QImage>
#include <QTest>

using core::AppError;
using data::Dataset;

using namespace customers;

class TestCustomerPhotos : public QObject
{
    Q_OBJECT

    CustomerDatabase m_db;

    // Counts in the table itself, past the dataset and the photo functions, so a second row for
    // the same customer cannot stay hidden behind the one that is read.
    int photoRows(int custNo)
    {
        return sql::scalar(m_db.db(), "SELECT COUNT(*) FROM TB_IMAGES WHERE IMGCUSTID = ?", {custNo}).toInt();
    }

private slots:
    void init() { m_db.start(); }
    void cleanup() { m_db.stop(); }

    void anyPictureIsStoredAs240By300Jpeg_data()
    {
        // The sizes are wider, taller and far smaller than the target's 4:5 shape, so each needs a
        // different scaling.
        QTest::addColumn<QSize>("size");
        QTest::newRow("camera frame") << QSize(640, 480);
        QTest::newRow("portrait, larger") << QSize(900, 1600);
        QTest::newRow("tiny") << QSize(3, 2);
    }
    void anyPictureIsStoredAs240By300Jpeg()
    {
        QFETCH(QSize, size);
        QImage picture(size, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is filled before use. One even colour makes the
        // corner check below possible.
        picture.fill(Qt::darkCyan);
        QImage stored;
        QVERIFY(stored.loadFromData(photoJpeg(picture), "JPEG"));
        QCOMPARE(stored.size(), QSize(240, 300));
        // Stretched, not cut: the colour reaches every corner.
        for (const QPoint corner : {QPoint(0, 0), QPoint(239, 299)})
            QVERIFY(qAbs(stored.pixelColor(corner).green() - QColor(Qt::darkCyan).green()) < 8);
    }

    void noPictureIsRefused() { QVERIFY_THROWS_EXCEPTION(AppError, photoJpeg(QImage())); }

    void onePhotoPerCustomer()
    {
        const int first = m_db.insertCustomer({{"CUSTNAME", "가"}});
        const int second = m_db.insertCustomer({{"CUSTNAME", "나"}});
        Dataset &images = m_db.dm().dtImage();
        QVERIFY(!hasPhoto(images, first));
        QCOMPARE(storedPhoto(images, first), QByteArray());

        // The bytes are no JPEG, as storing does not look into them. The other customer's photo is
        // written in between, so the second write for the first customer has to find its own row
        // again and not just the latest one.
        storePhoto(images, first, "one");
        storePhoto(images, second, "other");
        storePhoto(images, first, "two");
        QCOMPARE(photoRows(first), 1);
        QCOMPARE(storedPhoto(images, first), QByteArray("two"));
        QVERIFY(hasPhoto(images, first));
        QVERIFY(!images.isOpen());

        deletePhoto(images, first);
        QVERIFY(!hasPhoto(images, first));
        QCOMPARE(storedPhoto(images, second), QByteArray("other"));
        // Deleting twice must be harmless, so callers need not ask hasPhoto first.
        deletePhoto(images, first); // nothing left to delete: no error
        QVERIFY(!images.isOpen());
    }

    void refusedPhotoLeavesTheDatasetClosed()
    {
        const int custNo = m_db.insertCustomer({{"CUSTNAME", "가"}});
        // The exception has to exist before the trigger that raises it can be created. From then
        // on the database refuses each insert into TB_IMAGES.
        sql::exec(m_db.db(), "CREATE EXCEPTION E_NO_PHOTO 'no photo'");
        sql::exec(m_db.db(), "CREATE TRIGGER T_NO_PHOTO FOR TB_IMAGES BEFORE INSERT AS BEGIN EXCEPTION E_NO_PHOTO; END");
        Dataset &images = m_db.dm().dtImage();
        QVERIFY_THROWS_EXCEPTION(AppError, storePhoto(images, custNo, "jpeg"));
        QVERIFY(!images.isOpen());
        QCOMPARE(photoRows(custNo), 0);
        // With the trigger gone the same call must succeed, which shows that the failed insert
        // left no pending row or open state behind in the shared dataset.
        sql::exec(m_db.db(), "DROP TRIGGER T_NO_PHOTO");
        storePhoto(images, custNo, "jpeg");
        QCOMPARE(photoRows(custNo), 1);
    }

    void dormancyIsRecordedUnderTheOperatorGiven()
    {
        // Two customers with equal values: a change that hit the wrong row, or both, would show in
        // the last check. Numbers are given in sequence, so custNo - 1 is the first customer.
        m_db.insertCustomer({{"CUSTNAME", "가"}, {"LOGIN", "마스터"}, {"MEMO1", "메모"}});
        const int custNo = m_db.insertCustomer({{"CUSTNAME", "나"}, {"LOGIN", "마스터"}, {"MEMO1", "메모"}});
        m_db.dm().reopenCustomerAndLedger();
        Dataset &customers = m_db.dm().dtCustomer();
        QVERIFY(customers.locate("CUSTOMERIDNO", custNo));
        // A fixed time in whole seconds comes back from the database unchanged and can be compared
        // exactly.
        const QDateTime when(QDate(2026, 12, 15), QTime(9, 30, 0));
        makeDormant(customers, QStringLiteral("점원"), when);

        QCOMPARE(customers.state(), Dataset::State::Browse);
        const QVariantMap stored = m_db.customer(custNo);
        QCOMPARE(stored.value("DORMANCY").toInt(), 1);
        QCOMPARE(stored.value("LOGIN").toString(), QStringLiteral("점원"));
        QCOMPARE(stored.value("DORMTIME").toDateTime(), when);
        QCOMPARE(stored.value("MEMO1").toString(), QStringLiteral("메모"));
        QCOMPARE(m_db.customer(custNo - 1).value("DORMANCY").toInt(), 0);
    }

    void refusedDormancyLeavesTheRowAsItWas()
    {
        const int custNo = m_db.insertCustomer({{"CUSTNAME", "가"}, {"LOGIN", "마스터"}});
        sql::exec(m_db.db(), "CREATE EXCEPTION E_KEEP 'keep'");
        sql::exec(m_db.db(), "CREATE TRIGGER T_KEEP FOR TB_CUSTOMER BEFORE UPDATE AS BEGIN EXCEPTION E_KEEP; END");
        m_db.dm().reopenCustomerAndLedger();
        Dataset &customers = m_db.dm().dtCustomer();
        QVERIFY(customers.locate("CUSTOMERIDNO", custNo));
        // The trigger refuses the update when the changed row is posted. The edit must then be
        // cancelled, or the dataset would stay in its edit state with the new values and hand them
        // to the next user of the shared list.
        QVERIFY_THROWS_EXCEPTION(AppError, makeDormant(customers, QStringLiteral("점원"), QDateTime::currentDateTime()));
        QCOMPARE(customers.state(), Dataset::State::Browse);
        QCOMPARE(m_db.customer(custNo).value("DORMANCY").toInt(), 0);
        QCOMPARE(m_db.customer(custNo).value("LOGIN").toString(), QStringLiteral("마스터"));
    }
};

QTEST_MAIN(TestCustomerPhotos)
#include "tst_customerphotos.moc"
