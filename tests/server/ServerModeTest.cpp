#include "station/ServerMode.h"
#include "ServerTestSupport.h"
#include "app/MainWindow.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "server/PgConnection.h"
#include "station/StorageLocation.h"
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

    // The commands work on the register on the server and give what the same commands give on
    // that register exported as files; the local main file, stale since the import, is neither
    // read nor written.
    void commandsWorkOnTheServersRegister() {
        KESTRANA_NEW_DATABASE(db);
        QTemporaryDir dir;
        const QString station = dir.filePath("stanowisko");
        serverStation(station, db);
        const QByteArray stale(1678, '\0');
        writeFile(station + "/DANE/spis_ks.dat", stale);
        const QString files = dir.filePath("pliki");
        const CliRun exported = runCli(station, {"server", "export", files});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.errors));
        for (const QString& where : {station, files}) {
            QCOMPARE(runCli(where, {"generate", "--entries", "4", "--seed", "7"}).exitCode, 0);
            QCOMPARE(runCli(where, {"sort", "--by", "nazwa1", "--desc"}).exitCode, 0);
        }
        QCOMPARE(contents(station + "/DANE/spis_ks.dat"), stale);
        QVERIFY(runCli(station, {"list"}).out.count('\n') > 40);
        for (const QStringList& command :
             {QStringList{"list", "--view", "3"}, QStringList{"list", "--nazwa1", "a"},
              QStringList{"list", "--kat", "1"}}) {
            const CliRun onServer = runCli(station, command);
            QVERIFY2(onServer.exitCode == 0, qPrintable(onServer.errors));
            QCOMPARE(onServer.out, runCli(files, command).out);
        }
        // The list file is written locally from the server's entries.
        QCOMPARE(contents(station + "/DANE/sp_ks.dat"), contents(files + "/DANE/sp_ks.dat"));

        const QString csv = dir.filePath("lista.csv");
        QCOMPARE(runCli(station, {"export", "--csv", csv}).exitCode, 0);
        const CliRun imported = runCli(station, {"import", "--csv", csv});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.errors));
        QCOMPARE(runCli(station, {"list"}).out.count('\n'),
                 2 * runCli(files, {"list"}).out.count('\n'));

        const CliRun check = runCli(station, {"check"});
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.errors));
        const CliRun unlock = runCli(station, {"unlock", "3"});
        QCOMPARE(unlock.exitCode, 0);
        QVERIFY2(unlock.out.contains("nie trzeba jej zwalniać"), qPrintable(unlock.out));
        QCOMPARE(contents(station + "/DANE/spis_ks.dat"), stale);
        QVERIFY(!QFileInfo::exists(station + "/KOSZ/3.p"));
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
        // No copy: KOPIE holds at most the backups' lock file that init made.
        QVERIFY(
            QDir(station.filePath("KOPIE")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    // The window lists the server's entries; its local folder gets the list file only.
    void mainWindowWorksOnTheServersRegister() {
        KESTRANA_NEW_DATABASE(db);
        QTemporaryDir dir;
        const QString station = dir.filePath("stanowisko");
        serverStation(station, db);
        QCOMPARE(runCli(station, {"generate", "--entries", "3"}).exitCode, 0);
        const int entries = int(runCli(station, {"list"}).out.count('\n'));
        for (const char* held : {"DANE/spis_ks.dat", "ADMINI/id_ks.dat", "ADMINI/firma.dat"})
            QVERIFY(QFile::remove(station + "/" + held));
        QVERIFY(QDir(station + "/OPISY").removeRecursively());

        test::WindowSession s;
        s.start(station);
        QVERIFY(s.window->startupCompleted());
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Kestrana - bazy na serwerze"));
        QCOMPARE(s.lista()->count(), entries);
        QVERIFY(QFileInfo::exists(station + "/DANE/sp_ks.dat"));
        for (const char* held :
             {"DANE/spis_ks.dat", "ADMINI/id_ks.dat", "ADMINI/firma.dat", "OPISY"})
            QVERIFY2(!QFileInfo::exists(station + "/" + held), held);
    }

    // An unreachable server is asked about as an unreachable shared folder: back to local mode,
    // or not; the program ends either way and creates nothing.
    void unreachableServerOffersLocalMode_data() {
        QTest::addColumn<bool>("backToLocal");
        QTest::newRow("back to local mode") << true;
        QTest::newRow("stay in server mode") << false;
    }
    void unreachableServerOffersLocalMode() {
        QFETCH(bool, backToLocal);
        QTemporaryDir station;
        QVERIFY(QDir(station.path()).mkpath("Admini"));
        startup::writeServerChoice(station.path(),
                                   "host=" + QDir::tempPath() + " port=1 dbname=kestrana");
        test::WindowSession s;
        s.prompts.expectError("Nie można połączyć się z serwerem bazy danych");
        s.prompts.expectQuestion(captionInformation(), startup::networkQuestion(), backToLocal);
        if (backToLocal)
            s.prompts.expectInformation("Uruchom ponownie program");
        s.start(station.path());
        QVERIFY(s.prompts.done());
        QVERIFY(!s.window->startupCompleted());
        QCOMPARE(startup::readServerChoice(station.path()).has_value(), !backToLocal);
        QVERIFY(!QFileInfo::exists(station.filePath("DANE")));
    }
};

KESTRANA_TEST(ServerModeTest)
#include "ServerModeTest.moc"
