/*
 * Opens the settings dialog with made-up port and printer lists, works its widgets as a user
 * would, and checks both what it shows and what it leaves in the settings file. Each test starts
 * without a settings file; some write one first to see how stored values are taken up. open()
 * builds the dialog from that file, w() fetches widgets by object name, and read() looks at the
 * file again after OK. Nothing here needs a real port or printer.
 */
#include "IniFile.h"
#include "MessageBox.h"
#include "TFrmReaderCidSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using core::IniFile;

// The device settings dialog, through its named widgets.
class TestReaderCidSet : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lies in a folder shared by all tests of the class, which is why init() has to delete the
    // file.
    QString m_conf;
    std::unique_ptr<TFrmReaderCidSet> m_form;

    // Finds a widget by type and object name. A missing one ends the whole run through qFatal, so
    // callers can use the result without a null check; renaming a widget in the dialog breaks the
    // tests here.
    template <typename T>
    T *w(const char *name)
    {
        T *widget = m_form->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    // Replaces any earlier dialog, so pointers fetched with w() before the call are no longer
    // valid. It waits until the window is exposed, because the tests go on to send mouse clicks.
    void open(const QStringList &ports = {}, const QStringList &printers = {"Laser", "Receipt", "PDF"})
    {
        m_form = std::make_unique<TFrmReaderCidSet>(m_conf, ports, printers);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    QStringList items(QComboBox *box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }

    // The text has to be in the list: for an unknown one findText() gives -1, which clears the
    // choice. A port that is not listed must be set with setEditText().
    static void choose(QComboBox *box, const QString &text) { box->setCurrentIndex(box->findText(text)); }

    // Opens the file anew on each call, so it sees what was really saved. The default "?" tells a
    // missing key from one saved with an empty value.
    QString read(const char *section, const char *key) { return IniFile(m_conf).readString(section, key, "?"); }

private slots:
    void init()
    {
        m_conf = m_dir.filePath("kelvopnt.conf");
        QFile::remove(m_conf);
    }
    void cleanup() { m_form.reset(); }

    void layout()
    {
        open();
        QCOMPARE(m_form->windowTitle(), QString("발신자 정보 표시기(CID) , 카드 장비 및 영수증 프린터 설정"));
        QCOMPARE(items(w<QComboBox>("Cid")), QStringList({"NONE", "SEEID", "CTIXXX"}));
        QCOMPARE(items(w<QComboBox>("ReaderModel")), QStringList({"NONE", "TP3800", "KBTYPE", "JST1320"}));
        // lineEdit() is null for a combo box that is not editable, so these two checks also depend
        // on the boxes accepting typed text.
        QCOMPARE(w<QComboBox>("Cid")->lineEdit()->placeholderText(), QString("기종 선택"));
        QCOMPARE(w<QComboBox>("CidComPort")->lineEdit()->placeholderText(), QString("포트 선택"));
        QCOMPARE(w<QLineEdit>("edtMessage")->placeholderText(), QString("TP3800 3째줄 내용 입력하세요."));
        QCOMPARE(w<QLineEdit>("edtMessage")->maxLength(), 27);
        QCOMPARE(w<QPushButton>("btnOk")->text(), QString("적용"));
        QCOMPARE(w<QPushButton>("btnCancel")->text(), QString("취소"));
        QCOMPARE(w<QSpinBox>("ReaderLeft")->minimum(), 1);
        QCOMPARE(w<QSpinBox>("ReaderLeft")->maximum(), 20);
        QCOMPARE(w<QSpinBox>("ReaderLength")->minimum(), 4);
        QCOMPARE(w<QSpinBox>("ReaderLength")->maximum(), 20);

        // Defaults without a settings file.
        QCOMPARE(w<QComboBox>("Cid")->currentText(), QString("NONE"));
        QCOMPARE(w<QComboBox>("ReaderComPort")->currentText(), QString("NONE"));
        QCOMPARE(w<QSpinBox>("ReaderLeft")->value(), 1);
        QCOMPARE(w<QSpinBox>("ReaderLength")->value(), 7);
        // No model is chosen, so there is no terminal to print the notice line.
        QVERIFY(!w<QLineEdit>("edtMessage")->isEnabled());
        // With neither an index nor a name stored, the first printer is ticked. A stored index
        // outside the list ticks none, see printerIndexKeptWithoutChoice().
        QCOMPARE(w<QListWidget>("CheckListBox")->item(0)->checkState(), Qt::Checked);
    }

    void portLists_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("cidPorts");
        QTest::addColumn<QStringList>("readerPorts");
        // The list offered when no port is found: NONE and /dev/ttyS0 to /dev/ttyS9, 11 entries.
        QStringList fixed {"NONE"};
        for (int i = 0; i < 10; ++i)
            fixed << QString("/dev/ttyS%1").arg(i);
        // Ports that are present replace the fixed list and keep the order in which they were
        // passed in.
        QTest::newRow("present ports") << QStringList {"/dev/ttyUSB0", "/dev/ttyS1"}
                                       << QStringList {"NONE", "/dev/ttyUSB0", "/dev/ttyS1"}
                                       << QStringList {"NONE", "/dev/ttyUSB0", "/dev/ttyS1"};
        // Without ports the two boxes differ: the CID list ends with an additional empty entry,
        // the reader list does not.
        QTest::newRow("none present") << QStringList {} << fixed + QStringList {""} << fixed;
    }
    void portLists()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, cidPorts);
        QFETCH(QStringList, readerPorts);
        open(present);
        QCOMPARE(items(w<QComboBox>("CidComPort")), cidPorts);
        QCOMPARE(items(w<QComboBox>("ReaderComPort")), readerPorts);
    }

    void savesWhatIsShown()
    {
        open({"/dev/ttyS0", "/dev/ttyUSB0"});
        choose(w<QComboBox>("Cid"), "CTIXXX");
        choose(w<QComboBox>("CidComPort"), "/dev/ttyUSB0");
        choose(w<QComboBox>("ReaderModel"), "JST1320");
        // This port is not among those offered, so the test shows that the box's text is saved and
        // not a list index.
        w<QComboBox>("ReaderComPort")->setEditText("/dev/ttyACM7"); // typed
        w<QSpinBox>("ReaderLeft")->setValue(3);
        w<QSpinBox>("ReaderLength")->setValue(9);
        w<QListWidget>("CheckListBox")->item(2)->setCheckState(Qt::Checked);
        // Ticking one printer unticks the other, so there is a single choice to save.
        QCOMPARE(w<QListWidget>("CheckListBox")->item(0)->checkState(), Qt::Unchecked);
        QTest::mouseClick(w<QPushButton>("btnOk"), Qt::LeftButton);
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QCOMPARE(read("CID", "MODEL"), QString("CTIXXX"));
        QCOMPARE(read("CID", "COMPORT"), QString("/dev/ttyUSB0"));
        QCOMPARE(read("READER", "MODEL"), QString("JST1320"));
        QCOMPARE(read("READER", "COMPORT"), QString("/dev/ttyACM7"));
        QCOMPARE(read("READER", "LEFT"), QString("3"));
        QCOMPARE(read("READER", "LENGTH"), QString("9"));
        QCOMPARE(read("READER", "Message"), QString(""));
        // The index counts from 0, so PDF, the third printer, is 2. The name is stored beside it
        // to find the printer again if the list changes.
        QCOMPARE(read("Printer", "indx"), QString("2"));
        QCOMPARE(read("Printer", "Name"), QString("PDF"));

        // Opened again, it shows what was saved.
        open({"/dev/ttyS0", "/dev/ttyUSB0"});
        QCOMPARE(w<QComboBox>("Cid")->currentText(), QString("CTIXXX"));
        // The typed port is still not in the list; the text can only have come from the file.
        QCOMPARE(w<QComboBox>("ReaderComPort")->currentText(), QString("/dev/ttyACM7"));
        QCOMPARE(w<QSpinBox>("ReaderLength")->value(), 9);
        QCOMPARE(w<QListWidget>("CheckListBox")->item(2)->checkState(), Qt::Checked);
    }

    // Choosing TP3800 sets the place of the card number to position 1, length 7 and locks it; in
    // return the notice can be typed. The user's 3 and 9 are lost.
    void tp3800ForcesTheCardNumberPlace()
    {
        open();
        w<QSpinBox>("ReaderLeft")->setValue(3);
        w<QSpinBox>("ReaderLength")->setValue(9);
        choose(w<QComboBox>("ReaderModel"), "TP3800");
        QCOMPARE(w<QSpinBox>("ReaderLeft")->value(), 1);
        QCOMPARE(w<QSpinBox>("ReaderLength")->value(), 7);
        QVERIFY(!w<QSpinBox>("ReaderLeft")->isEnabled());
        QVERIFY(!w<QSpinBox>("ReaderLength")->isEnabled());
        QVERIFY(w<QLineEdit>("edtMessage")->isEnabled());
        w<QLineEdit>("edtMessage")->insert("감사합니다 또 오세요");

        choose(w<QComboBox>("ReaderModel"), "KBTYPE");
        // Switching to another model unlocks the fields but does not bring back the earlier 3 and
        // 9.
        QCOMPARE(w<QSpinBox>("ReaderLeft")->value(), 1);
        QCOMPARE(w<QSpinBox>("ReaderLength")->value(), 7);
        QVERIFY(w<QSpinBox>("ReaderLeft")->isEnabled());
        QVERIFY(!w<QLineEdit>("edtMessage")->isEnabled());
        // An 8 entered while the fields were free must give way to 7 when TP3800 is chosen again.
        w<QSpinBox>("ReaderLength")->setValue(8);
        choose(w<QComboBox>("ReaderModel"), "TP3800");
        QTest::mouseClick(w<QPushButton>("btnOk"), Qt::LeftButton);
        QCOMPARE(read("READER", "MODEL"), QString("TP3800"));
        QCOMPARE(read("READER", "LEFT"), QString("1"));
        QCOMPARE(read("READER", "LENGTH"), QString("7"));
        // The notice was typed before the change to KBTYPE and back; disabling the field must not
        // empty it.
        QCOMPARE(read("READER", "Message"), QString("감사합니다 또 오세요"));
    }

    // KB205S is not offered in the model list, yet a file naming it must be shown as it is and
    // treated like TP3800: notice enabled, card number fields locked.
    void noticeModelsFromTheFile_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("notice");
        QTest::newRow("KB205S") << "KB205S" << true;
        QTest::newRow("TP3800") << "TP3800" << true;
        QTest::newRow("JST1320") << "JST1320" << false;
    }
    void noticeModelsFromTheFile()
    {
        QFETCH(QString, model);
        QFETCH(bool, notice);
        // Has to be in the file before open(), since the dialog is given only the file's path.
        IniFile(m_conf).writeString("READER", "MODEL", model);
        IniFile(m_conf).writeInteger("READER", "LENGTH", 12);
        open();
        QCOMPARE(w<QComboBox>("ReaderModel")->currentText(), model);
        QCOMPARE(w<QLineEdit>("edtMessage")->isEnabled(), notice);
        QCOMPARE(w<QSpinBox>("ReaderLeft")->isEnabled(), !notice);
        QCOMPARE(w<QSpinBox>("ReaderLength")->isEnabled(), !notice);
        // A stored length is shown unchanged even for TP3800. The 7 is forced when the user picks
        // that model, not when the file is loaded.
        QCOMPARE(w<QSpinBox>("ReaderLength")->value(), 12);
    }

    void portConflict_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("saved");
        QTest::newRow("same port") << "/dev/ttyS3" << false;
        // NONE means no port, so two devices may share it without a conflict.
        QTest::newRow("both NONE") << "NONE" << true;
    }
    void portConflict()
    {
        QFETCH(QString, port);
        QFETCH(bool, saved);
        // No ports are passed, so the fixed list is offered, and /dev/ttyS3 is in it.
        open();
        choose(w<QComboBox>("CidComPort"), port);
        choose(w<QComboBox>("ReaderComPort"), port);
        // Must exist before the click, because the box is raised while the click is being handled.
        MessageBox::Script boxes;
        QTest::mouseClick(w<QPushButton>("btnOk"), Qt::LeftButton);
        // On a conflict the dialog stays open for correction and no file is written at all, not
        // even the values that do not clash.
        QCOMPARE(m_form->isVisible(), !saved);
        QCOMPARE(QFile::exists(m_conf), saved);
        QCOMPARE(boxes.shown().size(), saved ? 0 : 1);
        if (!saved) {
            QCOMPARE(boxes.shown()[0].caption, QString("오류 알림"));
            QCOMPARE(boxes.shown()[0].text,
                     QString("설정한 CID와 리더기의 시리얼 포트가 충돌합니다.\r\n\r\n다시 설정하세요."));
            QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        }
    }

    void printerIndexKeptWithoutChoice()
    {
        IniFile(m_conf).writeInteger("Printer", "indx", 5);
        open({}, {"Laser"}); // index 5 is not in the list: nothing ticked
        QCOMPARE(w<QListWidget>("CheckListBox")->item(0)->checkState(), Qt::Unchecked);
        QTest::mouseClick(w<QPushButton>("btnOk"), Qt::LeftButton);
        // OK with nothing ticked leaves the stored index alone, so the choice survives a time when
        // that printer is not listed.
        QCOMPARE(read("Printer", "indx"), QString("5"));
    }

    // A queue added before the chosen one moves its number; the name still finds it.
    void printerFoundByNameWhenTheListMoved()
    {
        IniFile(m_conf).writeInteger("Printer", "indx", 1);
        IniFile(m_conf).writeString("Printer", "Name", "Receipt");
        // Index 1 is now Laser, while Receipt has moved to 2. The name takes precedence over the
        // number, and OK then stores the new index.
        open({}, {"Office", "Laser", "Receipt"});
        QCOMPARE(w<QListWidget>("CheckListBox")->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(w<QListWidget>("CheckListBox")->item(2)->checkState(), Qt::Checked);
        QTest::mouseClick(w<QPushButton>("btnOk"), Qt::LeftButton);
        QCOMPARE(read("Printer", "indx"), QString("2"));
    }

    void cancelSavesNothing()
    {
        open();
        choose(w<QComboBox>("Cid"), "SEEID");
        QTest::mouseClick(w<QPushButton>("btnCancel"), Qt::LeftButton);
        QCOMPARE(m_form->result(), int(QDialog::Rejected));
        // init() removed the file, so its absence proves that neither opening the dialog nor
        // cancelling it writes anything.
        QVERIFY(!QFile::exists(m_conf));
    }
};

QTEST_MAIN(TestReaderCidSet)
#include "tst_readercidset.moc"
