#include "station/ServerMode.h"
#include "ServerTestSupport.h"
#include "app/MainWindow.h"
#include "platform/Clock.h"
#include "server/PgConnection.h"
#include "support/CliRun.h"
#include "support/TestRegistry.h"
#include "support/WindowSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrana;
using kestrana::test::CliRun;
using kestrana::test::contents;
using kestrana::test::runCli;
using kestrana::test::writeFile;

namespace {

// A workstation folder in server mode on `db`, whose register came from a demo folder.
void serverStation(const QString& station, const QString& db) {
    QVERIFY(QDir().mkpath(station));
    QCOMPARE(runCli(station, {"init", "--demo"}).exitCode, 0);
    QCOMPARE(runCli(station, {"server", "init", "--server", db}).exitCode, 0);
    QCOMPARE(runCli(station, {"server", "import", ".", "--server", db}).exitCode, 0);
    const CliRun mode = runCli(station, {"mode", "server", db});
    QVERIFY2(mode.exitCode == 0, qPrintable(mode.errors));
}

} // namespace

class ServerModeTest : public QObject {
    Q_OBJECT

private slots:
    // siec.dat is not touched by server mode: switching back finds it as it was.
    void serverModeLeavesSiecDatAsItWas() {
        KESTRANA_NEW_DATABASE(db);
        QTemporaryDir station;
        QTemporaryDir shared;
        QVERIFY(QDir(station.path()).mkpath("Admini"));
        QCOMPARE(runCli(station.path(), {"mode", "network", shared.path()}).exitCode, 0);
        const QByteArray siec = contents(station.filePath("Admini/siec.dat"));

        const CliRun on = runCli(station.path(), {"mode", "server", db});
        QCOMPARE(on.exitCode, 0);
        QVERIFY2(on.out.contains("W bazie nie ma jeszcze rejestru"), qPrintable(on.out));
        QCOMPARE(contents(station.filePath("Admini/siec.dat")), siec);
        QCOMPARE(contents(station.filePath("Admini/serwer.dat")), db.toUtf8() + "\r\n");
        QCOMPARE(startup::readServerChoice(station.path()), std::optional<QString>(db));

        QCOMPARE(runCli(station.path(), {"mode", "network", shared.path()}).exitCode, 0);
        QCOMPARE(contents(station.filePath("Admini/siec.dat")), siec);
        QVERIFY(!QFileInfo::exists(station.filePath("Admini/serwer.dat")));
        QCOMPARE(startup::readServerChoice(station.path()), std::nullopt);
    }

    void refusedConnectionStrings_data() {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString socket = test::PgCluster::instance().socketDir();
        QTest::newRow("password") << "host=serwer dbname=k password=tajne" << 2 << "hasła";
        QTest::newRow("password in a URI") << "postgresql://jan:tajne@serwer/k" << 2 << "hasła";
        QTest::newRow("empty") << "" << 2 << "Podaj parametry połączenia";
        QTest::newRow("unknown word")
            << "host=serwer kolor=zielony" << 2 << "Niepoprawne parametry połączenia";
        QTest::newRow("no server on the socket")
            << "host=" + QDir::tempPath() + " port=1 dbname=k" << 1
            << "Nie można połączyć się z serwerem bazy danych";
        QTest::newRow("no such database") << "host=" + socket + " user=postgres dbname=brak" << 1
                                          << "Nie można połączyć się z serwerem bazy danych";
    }

    void refusedConnectionStrings() {
        QFETCH(QString, conninfo);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir station;
        QVERIFY(QDir(station.path()).mkpath("Admini"));
        const CliRun run = runCli(station.path(), {"mode", "server", conninfo});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        QVERIFY(!run.errors.contains("tajne"));
        QVERIFY(!QFileInfo::exists(station.filePath("Admini/serwer.dat")));
    }

    // The local folder must not stand in for the register on the server.
    void fileCommandsAreRefusedInServerMode_data() {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("list") << QStringList{"list"};
        QTest::newRow("sort") << QStringList{"sort", "--by", "nazwa1"};
        QTest::newRow("generate") << QStringList{"generate", "--entries", "5"};
        QTest::newRow("unlock") << QStringList{"unlock", "3"};
        QTest::newRow("csv import") << QStringList{"import", "--csv", "x.csv"};
    }

    void fileCommandsAreRefusedInServerMode() {
        QFETCH(QStringList, command);
        KESTRANA_NEW_DATABASE(db);
        QTemporaryDir dir;
        const QString station = dir.filePath("stanowisko");
        serverStation(station, db);
        const QByteArray main = contents(station + "/DANE/spis_ks.dat");
        const CliRun run = runCli(station, command);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains("stanowisko pracuje z rejestrem na serwerze bazy danych"),
                 qPrintable(run.errors));
        QCOMPARE(contents(station + "/DANE/spis_ks.dat"), main);
    }

    void serverCommandsUseTheWorkstationsServer() {
        KESTRANA_NEW_DATABASE(db);
        QTemporaryDir dir;
        const QString plain = dir.filePath("pliki");
        QVERIFY(QDir().mkpath(plain + "/Admini"));
        const CliRun none = runCli(plain, {"server", "init"});
        QCOMPARE(none.exitCode, 2);
        QVERIFY2(none.errors.contains("stanowisko nie pracuje z serwerem"),
                 qPrintable(none.errors));

        const QString station = dir.filePath("stanowisko");
        serverStation(station, db);
        const CliRun exported = runCli(station, {"server", "export", "../kopia"});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.errors));
        QCOMPARE(contents(dir.filePath("kopia/DANE/spis_ks.dat")),
                 contents(station + "/DANE/spis_ks.dat"));
        QCOMPARE(runCli(station, {"server", "frobnicate"}).exitCode, 2);
        QCOMPARE(runCli(station, {"server", "export"}).exitCode, 2);
        QCOMPARE(runCli(station, {"server", "init", "--server"}).exitCode, 2);
    }

    // The daily copy in server mode holds the register as the server has it and the folders that
    // stay on the workstation's side, and it opens as a file register.
    void backupInServerModeExportsTheServersRegister() {
        KESTRANA_NEW_DATABASE(db);
        QTemporaryDir dir;
        const QString station = dir.filePath("stanowisko");
        serverStation(station, db);
        const QByteArray main = contents(station + "/DANE/spis_ks.dat");
        const QByteArray counter = contents(station + "/ADMINI/id_ks.dat");
        // Local leftovers that the server's register replaces, and a file that stays local.
        writeFile(station + "/DANE/spis_ks.dat", QByteArray(1678, '\0'));
        writeFile(station + "/ADMINI/id_ks.dat", QByteArray("\x63\0\0\0", 4));
        writeFile(station + "/OPISY/opis_ks_999.dat", "stary opis");
        writeFile(station + "/ADMINI/koperta_ks.dat", "ustawienia");

        const CliRun run = runCli(station, {"backup"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        const QStringList copies =
            QDir(station + "/KOPIE").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies[0].startsWith(todayString(QDate::currentDate()) + "_"));
        const QString copy = station + "/KOPIE/" + copies[0];
        QVERIFY2(run.out.startsWith("Kopia zapasowa: " + copy), qPrintable(run.out));
        QCOMPARE(contents(copy + "/DANE/spis_ks.dat"), main);
        QCOMPARE(contents(copy + "/ADMINI/id_ks.dat"), counter);
        QCOMPARE(contents(copy + "/ADMINI/koperta_ks.dat"), QByteArray("ustawienia"));
        QVERIFY(!QFileInfo::exists(copy + "/ADMINI/serwer.dat"));
        QVERIFY(!QFileInfo::exists(copy + "/OPISY/opis_ks_999.dat"));
        QVERIFY(QFileInfo::exists(copy + "/OPISY/opis_ks_1.dat"));

        const CliRun again = runCli(station, {"backup", "--if-due"});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.out.startsWith("Dzisiejsza kopia już jest"));

        // Files put back beside the server's register would be read by nobody.
        const CliRun restore = runCli(station, {"restore", copies[0]});
        QCOMPARE(restore.exitCode, 1);
        QVERIFY2(restore.errors.contains("polecenie restore działa na rejestrze w plikach"),
                 qPrintable(restore.errors));
    }

    void backupWithoutTheServerFails() {
        QTemporaryDir station;
        QCOMPARE(runCli(station.path(), {"init"}).exitCode, 0);
        startup::writeServerChoice(station.path(), "host=" + QDir::tempPath() + " port=1 dbname=k");
        const CliRun run = runCli(station.path(), {"backup"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains("kopia zapasowa nie powiodła się") &&
                     run.errors.contains("Nie można połączyć się z serwerem bazy danych"),
                 qPrintable(run.errors));
        QVERIFY(!QFileInfo::exists(station.filePath("KOPIE")));
    }

    void mainWindowDoesNotTakeTheLocalFolderForTheRegister() {
        QTemporaryDir station;
        QVERIFY(QDir(station.path()).mkpath("Admini"));
        startup::writeServerChoice(station.path(), "host=serwer dbname=kestrana");
        test::WindowSession s;
        s.prompts.expectInformation(startup::serverModeText());
        s.start(station.path());
        QVERIFY(s.prompts.done());
        QVERIFY(!s.window->startupCompleted());
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Kestrana - bazy na serwerze"));
        QVERIFY(!QFileInfo::exists(station.filePath("DANE")));
        QVERIFY(!QFileInfo::exists(station.filePath("ADMINI/firma.dat")));
    }
};

KESTRANA_TEST(ServerModeTest)
#include "ServerModeTest.moc"
