/*
 * Runs the public key parser and the streaming signature verifier against key pairs and signature
 * files made when the test starts. Both tests are table driven: the _data functions take good
 * output of MinisignKeys and spoil it by swapping single lines or bytes. The key pairs are made
 * once and shared by the rows, so signatures still match the key that checks them. verify() first
 * checks what reading the signature alone reports, then feeds the file and checks the final
 * verdict.
 */
#include "Minisign.h"
#include "MinisignKeys.h"

#include <QTest>

using crypto::minisign::Failure;

Q_DECLARE_METATYPE(Failure)

namespace {

// 19 bytes of script and 200000 of filler make 200019 bytes, which verify() feeds as three pieces
// of 65536 and a last one of 3411.
const QByteArray kFile = QByteArray("#!/bin/sh\necho new\n") + QByteArray(200000, 'x');

// The signature file with one of its four lines replaced.
QByteArray withLine(const QByteArray &signatureFile, int index, const QByteArray &line)
{
    QList<QByteArray> lines = signatureFile.split('\n');
    lines[index] = line;
    return lines.join('\n');
}

QByteArray line(const QByteArray &signatureFile, int index)
{
    return signatureFile.split('\n').value(index);
}

} // namespace

class TestMinisign : public QObject
{
    Q_OBJECT

    std::unique_ptr<MinisignKeys> m_maker;
    std::unique_ptr<MinisignKeys> m_stranger;

private slots:
    void initTestCase()
    {
        // QTest calls initTestCase() before the _data functions, which already need both key
        // pairs.
        m_maker = std::make_unique<MinisignKeys>();
        m_stranger = std::make_unique<MinisignKeys>();
    }

    void publicKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        const QString line = m_maker->publicKey();
        QTest::newRow("base64 line") << line << true;
        QTest::newRow("whole key file") << m_maker->publicKeyFile() << true;
        QTest::newRow("blanks and Windows line ends")
            << QStringLiteral("  ") + m_maker->publicKeyFile().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
            << true;
        QTest::newRow("empty") << QString() << false;
        // 40 base64 characters give only 30 bytes, while a key line holds 2 + 8 + 32 = 42.
        QTest::newRow("cut short") << line.left(40) << false;
        QTest::newRow("not base64") << QString(line).replace(5, 1, QLatin1Char('*')) << false;
        // The :: is needed because the local variable line hides the function of that name.
        QTest::newRow("a signature line") << QString::fromLatin1(::line(m_maker->sign("x", "x 1"), 1)) << false;
        QTest::newRow("two keys") << line + QLatin1Char('\n') + m_stranger->publicKey() << false;
    }

    void publicKey()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        const auto key = crypto::minisign::parsePublicKey(text);
        QCOMPARE(key.has_value(), readable);
        if (!readable)
            return;
        const QByteArray raw = QByteArray::fromBase64(m_maker->publicKey().toLatin1());
        QCOMPARE(key->keyId, raw.mid(2, 8));
        QCOMPARE(key->key, raw.mid(10));
    }

    void verify_data()
    {
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QByteArray>("fed");
        QTest::addColumn<Failure>("failure"); // right after reading the signature
        QTest::addColumn<bool>("verified");
        const QByteArray good = m_maker->sign(kFile, QStringLiteral("kelvopnt 4"));
        const QByteArray other = m_maker->sign("another file", QStringLiteral("KelvoSend.exe 7"));
        const QByteArray stranger = m_stranger->sign(kFile, QStringLiteral("kelvopnt 4"));
        // Bytes 2 to 9 hold the key id. With ours copied over the stranger's, the key id no longer
        // gives the signature away and only the signature check can refuse it.
        QByteArray strangerWithOurId = QByteArray::fromBase64(line(stranger, 1));
        strangerWithOurId.replace(2, 8, QByteArray::fromBase64(line(good, 1)).mid(2, 8));

        QTest::newRow("the signed file") << good << kFile << Failure::None << true;
        QTest::newRow("Windows line ends") << QByteArray(good).replace("\n", "\r\n") << kFile << Failure::None << true;
        // Byte 100 lies in the filler behind the script, so the length stays and exactly one byte
        // differs.
        QTest::newRow("one byte changed") << good << QByteArray(kFile).replace(100, 1, "y") << Failure::None << false;
        QTest::newRow("cut short") << good << kFile.chopped(1) << Failure::None << false;
        QTest::newRow("another signed file") << good << QByteArray("another file") << Failure::None << false;
        QTest::newRow("trusted comment raised")
            << withLine(good, 2, "trusted comment: kelvopnt 9") << kFile << Failure::CommentForged << false;
        QTest::newRow("comment and global signature of another file")
            << withLine(withLine(good, 2, line(other, 2)), 3, line(other, 3)) << kFile << Failure::CommentForged
            << false;
        // Here the file signature does fit the bytes fed; the refusal must come from the global
        // signature, made over a different file signature.
        QTest::newRow("file signature of another file")
            << withLine(good, 1, line(other, 1)) << QByteArray("another file") << Failure::CommentForged << false;
        QTest::newRow("another key") << stranger << kFile << Failure::OtherKey << false;
        QTest::newRow("another key under our key id")
            << withLine(stranger, 1, strangerWithOurId.toBase64()) << kFile << Failure::CommentForged << false;
        QTest::newRow("legacy form") << m_maker->sign(kFile, QStringLiteral("kelvopnt 4"), true) << kFile
                                     << Failure::Legacy << false;
        QTest::newRow("empty") << QByteArray() << kFile << Failure::Unreadable << false;
        QTest::newRow("no trusted comment")
            << withLine(good, 2, "comment: kelvopnt 4") << kFile << Failure::Unreadable << false;
        QTest::newRow("signature not base64")
            << withLine(good, 1, line(good, 1).replace(3, 1, "!")) << kFile << Failure::Unreadable << false;
        QTest::newRow("a line more") << good + "\nmore\n" << kFile << Failure::Unreadable << false;
    }

    void verify()
    {
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, fed);
        QFETCH(Failure, failure);
        QFETCH(bool, verified);
        crypto::minisign::Verifier verifier(*crypto::minisign::parsePublicKey(m_maker->publicKey()), signature);
        QCOMPARE(verifier.failure(), failure);
        // The comment may be shown only when reading the signature succeeded; after a failure it
        // must be empty.
        QCOMPARE(verifier.trustedComment(), failure == Failure::None ? QStringLiteral("kelvopnt 4") : QString());
        // In pieces, as a download arrives.
        for (qsizetype at = 0; at < fed.size(); at += 65536)
            verifier.addData(QByteArrayView(fed).sliced(at, std::min<qsizetype>(65536, fed.size() - at)));
        // A forged file can be told only after the last piece, so failure() is still None above
        // and FileForged below.
        QCOMPARE(verifier.fileVerified(), verified);
        if (failure == Failure::None)
            QCOMPARE(verifier.failure(), verified ? Failure::None : Failure::FileForged);
        else
            QCOMPARE(verifier.failure(), failure);
    }
};

QTEST_GUILESS_MAIN(TestMinisign)
#include "tst_minisign.moc"
