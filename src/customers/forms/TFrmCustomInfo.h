#pragma once

#include <QDialog>
#include <memory>

namespace data {
class Dataset;
}
class TDm;
namespace Ui {
class TFrmCustomInfo;
}

// The customer record ("고객정보"): edits the current row of the data module's customer list, which
// the caller has put into insert or edit mode, and posts or cancels it.
class TFrmCustomInfo : public QDialog
{
    Q_OBJECT

public:
    // cardNoLength: characters of a card number (new numbers, completion of typed ones).
    TFrmCustomInfo(TDm &dm, int cardNoLength, QWidget *parent = nullptr);
    ~TFrmCustomInfo() override;

    // A new customer starts with the save button enabled.
    void setSaveEnabled(bool enabled);
    // Takes an address chosen in the zip-code lookup.
    void setHomeAddress(const QString &zipCode, const QString &line1, const QString &line2);

signals:
    // "검색" beside the address: the zip-code lookup is to open (it answers with setHomeAddress()).
    void zipCodeLookupRequested();
    // ".." beside the card number, with a card number: the barcode card is to open.
    void barcodeRequested(const QString &cardNo);

public slots:
    void btnokClick();
    void btnCancelClick();
    void btnNewCardNoClick();
    void btnBarcodeClick();
    void btnZipFindHomeClick();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void bindControls();
    void watchChanges();
    // A change the operator made in a control (changes made by code do not count).
    void GrComboBoxChange(QWidget *control);
    void DBBirthdaySLChange();
    void edtCardNoExit();
    bool editing() const;
    bool cardTakenByAnother();

    std::unique_ptr<Ui::TFrmCustomInfo> ui;
    TDm &m_dm;
    data::Dataset &m_customer;
    int m_cardNoLength;
    bool isCardChanged = false;
};
