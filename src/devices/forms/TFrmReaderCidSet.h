#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TFrmReaderCidSet;
}
class QComboBox;
class QListWidgetItem;

// The device settings dialog: caller-ID box, card reader and receipt printer, saved into
// "kelvopnt.conf". The devices take them at the next program start.
class TFrmReaderCidSet : public QDialog
{
    Q_OBJECT

public:
    // With the serial ports and printers of this machine.
    explicit TFrmReaderCidSet(const QString &confFileName, QWidget *parent = nullptr);
    TFrmReaderCidSet(const QString &confFileName, const QStringList &presentPorts, const QStringList &printers,
                     QWidget *parent = nullptr);
    ~TFrmReaderCidSet() override;

public slots:
    void FormActivate();
    void ReaderModelChange(int index);
    void CheckListBoxClickCheck(QListWidgetItem *item);
    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate(const QStringList &presentPorts);
    void enableNoticeLine(bool notice);

    std::unique_ptr<Ui::TFrmReaderCidSet> ui;
    QString m_confFileName;
    QStringList m_printers;
    bool m_activated = false;
};
