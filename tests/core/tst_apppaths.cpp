#include "AppPaths.h"
#include "InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using core::AppPaths;
using core::InstallSettings;

// Owner, group and others; the "user" flags only repeat the owner's for the running user.
constexpr int kModeBits = 0x7077;

// A copied program folder keeps every file beside itself; an installed program reads its executable's
// folder only for the Firebird root and the schema script, and keeps the rest in the shop folder its
// layout file names.
class TestAppPaths : public QObject
{
    Q_OBJECT

private slots:
    void layoutFileDecidesTheKind_data()
    {
        QTest::addColumn<QByteArray>("layout"); // empty: no layout file
        QTest::addColumn<bool>("installed");
        QTest::newRow("copied folder") << QByteArray() << false;
        QTest::newRow("installed") << QByteArray("[Layout]\nShopFolder=@SHOP@\n") << true;
        QTest::newRow("installed, blanks around") << QByteArray("[layout]\nshopfolder = @SHOP@/ \n") << true;
        QTest::newRow("relative folder is no shop folder") << QByteArray("[Layout]\nShopFolder=shop\n") << false;
        QTest::newRow("no folder named") << QByteArray("[Layout]\n") << false;
    }
    void layoutFileDecidesTheKind()
    {
        QFETCH(QByteArray, layout);
        QFETCH(bool, installed);
        QTemporaryDir top;
        const QString exe = top.filePath(QStringLiteral("opt/program"));
        const QString shop = top.filePath(QStringLiteral("var/shop"));
        QVERIFY(QDir().mkpath(exe));
        if (!layout.isNull()) {
            QFile f(exe + QLatin1Char('/') + QLatin1String(AppPaths::kLayoutFile));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(layout.replace("@SHOP@", shop.toUtf8()));
        }
        const QString named = AppPaths::shopFolderOf(exe);
        QCOMPARE(named, installed ? shop : QString());
        const AppPaths paths = named.isEmpty() ? AppPaths(exe) : AppPaths::installed(exe, named);
        QCOMPARE(paths.isInstalled(), installed);
        QCOMPARE(paths.executableDir(), exe);
        QCOMPARE(paths.firebirdRoot(), exe + QStringLiteral("/lib"));
        QCOMPARE(paths.createDbScriptFile(), top.filePath(QStringLiteral("opt/doc/CreateDB.sql")));
        const QString home = installed ? shop : exe;
        QCOMPARE(paths.programDir(), home);
        QCOMPARE(paths.iniFileName(), home + QStringLiteral("/kelvopnt.ini"));
        QCOMPARE(paths.confFileName(), home + QStringLiteral("/kelvopnt.conf"));
        QCOMPARE(paths.installFileName(), home + QStringLiteral("/install.ini"));
        QCOMPARE(paths.defaultBackupDir(), home + QStringLiteral("/backup"));
        QCOMPARE(paths.dataDir(), installed ? shop + QStringLiteral("/Data") : top.filePath(QStringLiteral("opt/Data")));
        QCOMPARE(paths.databaseFile(), paths.dataDir() + QStringLiteral("/data_kelvopnt.fdb"));
    }

    // The users of the shop's group share what an installed program writes; a copied folder's
    // deployment values stay its user's alone.
    void shopFilesAreSharedWithTheGroupOnly()
    {
        QTemporaryDir dir;
        const mode_t before = ::umask(022);
        core::applyShopFileMask(AppPaths(dir.path()));
        QCOMPARE(::umask(022), mode_t(022));
        core::applyShopFileMask(AppPaths::installed(dir.path(), dir.path()));
        const mode_t installedMask = ::umask(before);
        QCOMPARE(installedMask, mode_t(S_IRWXO));

        const QString shared = dir.filePath(QStringLiteral("shared.ini"));
        InstallSettings::loadOrCreate(shared, true);
        QCOMPARE(QFile::permissions(shared) & kModeBits,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        const QString own = dir.filePath(QStringLiteral("own.ini"));
        InstallSettings::loadOrCreate(own);
        QCOMPARE(QFile::permissions(own) & kModeBits, QFile::ReadOwner | QFile::WriteOwner);
    }
};

QTEST_APPLESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
