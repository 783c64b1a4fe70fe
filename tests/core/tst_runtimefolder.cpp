/*
 * Checks how core::runtime picks a folder that belongs to the running user alone, and how it
 * writes a file there. The choice goes from XDG_RUNTIME_DIR to a folder in the temporary
 * directory, then to a hidden one in the home directory, and ends in an error if none will do. The
 * tests build these places under a temporary root, point the environment at them for one call, and
 * put the old values back before checking anything.
 */
#include "RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The user's private folder: never one another user made, opened up or pointed to.
class TestRuntimeFolder : public QObject
{
    Q_OBJECT

    static void chownToNobody(const QString &path)
    {
        // lchown changes a link itself, not its target. A failure ends the program, since going on
        // with a folder that is still ours would test the wrong case.
        if (::lchown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
            qFatal("cannot hand %s to nobody", qPrintable(path));
    }
    static mode_t modeOf(const QString &path)
    {
        // lstat looks at the name itself, so a link is not mistaken for its target. If the call
        // fails, the zeroed struct gives mode 0, which matches no expected mode.
        struct stat st = {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 0777;
    }

private slots:
    void privateFolderIsNeverAnotherUsers_data()
    {
        QTest::addColumn<QString>("xdg"); // what XDG_RUNTIME_DIR names
        QTest::addColumn<QString>("inTemp"); // what stands under the folder's name in the temporary folder
        QTest::addColumn<QString>("inHome"); // likewise in the home folder
        QTest::addColumn<QString>("chosen"); // xdg, temp, home or none
        QTest::newRow("runtime folder of this user") << "private" << "" << "" << "xdg";
        // A runtime folder open to others is passed over, not repaired. The program's own folder
        // in the temporary directory is treated otherwise: in a row below it is found open and
        // closed again.
        QTest::newRow("runtime folder open to others") << "open" << "" << "" << "temp";
        QTest::newRow("runtime folder of another user") << "foreign" << "" << "" << "temp";
        QTest::newRow("no runtime folder") << "" << "" << "" << "temp";
        QTest::newRow("own folder from an earlier run") << "" << "private" << "" << "temp";
        QTest::newRow("own folder opened up is closed again") << "" << "open" << "" << "temp";
        QTest::newRow("name taken by another user's folder") << "" << "foreign" << "" << "home";
        QTest::newRow("name taken by another user's file") << "" << "foreign file" << "" << "home";
        QTest::newRow("name is a link to a folder of ours") << "" << "link" << "" << "home";
        QTest::newRow("both names taken") << "" << "foreign" << "foreign" << "none";
    }

    void privateFolderIsNeverAnotherUsers()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, inTemp);
        QFETCH(QString, inHome);
        QFETCH(QString, chosen);
        // Giving a file to another user takes root, so without it the rows with foreign owners are
        // skipped, not failed.
        if ((xdg == QLatin1String("foreign") || inTemp.startsWith(QLatin1String("foreign"))) && ::geteuid() != 0)
            QSKIP("needs root to make something of another user");

        QTemporaryDir root;
        // QTemporaryDir makes its folder 0700. Opened to 0705, it no longer shields what is
        // planted below, whose own mode and owner then have to count.
        QVERIFY(QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadOther | QFile::ExeOther));
        const QString tmp = root.filePath("tmp"), home = root.filePath("home"), run = root.filePath("run");
        QVERIFY(QDir().mkpath(tmp) && QDir().mkpath(home));
        // The effective user id is part of the name: for user 1000 the candidates are
        // tmp/kelvopnt-1000 and home/.kelvopnt-1000.
        const QString own = QStringLiteral("kelvopnt-%1").arg(::geteuid());
        const auto plant = [&](const QString &what, const QString &path) {
            if (what.isEmpty())
                return;
            // The target is our own folder with mode 0700, so the link is the one reason left to
            // refuse the name.
            if (what == QLatin1String("link")) {
                QVERIFY(QDir().mkpath(root.filePath("mine")));
                QVERIFY(::chmod(QFile::encodeName(root.filePath("mine")).constData(), 0700) == 0);
                QVERIFY(QFile::link(root.filePath("mine"), path));
                return;
            }
            if (what == QLatin1String("foreign file")) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.close();
            } else {
                QVERIFY(QDir().mkpath(path));
            }
            // Set outright because the mode mkpath gives depends on the umask. Foreign entries get
            // 0700 too, so they differ from good ones by owner, not by mode.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), what == QLatin1String("open") ? 0777 : 0700) == 0);
            if (what.startsWith(QLatin1String("foreign")))
                chownToNobody(path);
        };
        plant(xdg, run);
        plant(inTemp, tmp + QLatin1Char('/') + own);
        plant(inHome, home + QStringLiteral("/.") + own);

        const QByteArray oldXdg = qgetenv("XDG_RUNTIME_DIR"), oldTmp = qgetenv("TMPDIR"), oldHome = qgetenv("HOME");
        qputenv("XDG_RUNTIME_DIR", xdg.isEmpty() ? QByteArray() : QFile::encodeName(run));
        qputenv("TMPDIR", QFile::encodeName(tmp));
        qputenv("HOME", QFile::encodeName(home));
        const core::runtime::Folder folder = core::runtime::privateFolder();
        // Restored before the checks, since a failing QCOMPARE leaves the function at once. A
        // TMPDIR left behind would point the next row's QTemporaryDir into a root already deleted.
        qputenv("XDG_RUNTIME_DIR", oldXdg);
        qputenv("TMPDIR", oldTmp);
        qputenv("HOME", oldHome);

        const QString expected = chosen == QLatin1String("xdg") ? run
            : chosen == QLatin1String("temp")                  ? tmp + QLatin1Char('/') + own
            : chosen == QLatin1String("home")                  ? home + QStringLiteral("/.") + own
                                                               : QString();
        QCOMPARE(folder.path, expected);
        if (folder.ok()) {
            QVERIFY(core::runtime::isPrivateDirectory(folder.path));
            // For the folder planted with 0777 this shows that it was closed again, not just
            // accepted.
            QCOMPARE(modeOf(folder.path), mode_t(0700));
        } else {
            QVERIFY(folder.error.contains(QStringLiteral("다시 시작하세요")));
        }
    }

    // A file put in the private folder replaces what stood under its name; a link there is replaced,
    // not written through.
    void privateFileReplacesALinkAndIsPrivate()
    {
        QTemporaryDir run, elsewhere;
        const QByteArray oldXdg = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run.path()));
        const QString victim = elsewhere.filePath("victim");
        QFile v(victim);
        // The link planted next leads to this file in another folder; its four bytes must survive
        // the write.
        QVERIFY(v.open(QIODevice::WriteOnly) && v.write("keep") == 4);
        v.close();
        QVERIFY(QFile::link(victim, run.filePath("picture.jpg")));
        QString error;
        const QString written = core::runtime::writePrivateFile(QStringLiteral("picture.jpg"), "new bytes", &error);
        qputenv("XDG_RUNTIME_DIR", oldXdg);
        QCOMPARE(written, run.filePath("picture.jpg"));
        // If the write had followed the link, the name would still be a link and the other file
        // would hold the new bytes.
        QVERIFY(!QFileInfo(written).isSymLink());
        QCOMPARE(modeOf(written), mode_t(0600));
        QFile w(written);
        QVERIFY(w.open(QIODevice::ReadOnly));
        QCOMPARE(w.readAll(), QByteArray("new bytes"));
        QFile back(victim);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("keep"));
        QCOMPARE(QDir(run.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
    }
};

QTEST_GUILESS_MAIN(TestRuntimeFolder)
#include "tst_runtimefolder.moc"
