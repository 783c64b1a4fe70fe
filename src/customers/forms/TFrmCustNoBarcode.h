#pragma once

#include "AppPaths.h"

#include <QDialog>
#include <memory>

namespace Ui {
class FrmCustNoBarcode;
}

// "고객카드번호 바코드 생성": the card number as a Code 39 barcode on a card face with the customer's
// name and the store's details, printed, saved as a picture, or handed to the SMS sender as a Code 128
// picture message. The customer form fills it before showing it modally:
//
//     TFrmCustNoBarcode card(paths, this);
//     card.setCustomer({cardNo, name, mobile, store.FSangho, store.FTel, store.FJuso1, store.FJuso2});
//     card.exec();
class TFrmCustNoBarcode : public QDialog
{
    Q_OBJECT

public:
    // The picture message's file in the system's temporary folder, where the sender takes it from.
    static constexpr const char *kMmsFileName = "kelvobarcode.jpg";

    explicit TFrmCustNoBarcode(const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmCustNoBarcode() override;

    struct Customer
    {
        QString cardNo;
        QString name;
        QString mobile;
        QString storeName;
        QString storeTel;
        QString storeJuso1;
        QString storeJuso2;
    };
    void setCustomer(const Customer &customer);

    // The card face as shown, 24 bits per pixel: what is printed and saved.
    QImage cardFace() const;

private slots:
    void edtCustnoChange(const QString &text);
    void btnMakeBarcodeClick();
    void btnSaveClick();
    void btnPrintClick();
    void btnMmsClick();

private:
    // Draws the card barcode of the number; false (the picture emptied) when it cannot be encoded.
    bool drawCardBarcode(const QString &text, QString *error);
    void enableOutputs(bool enabled);

    std::unique_ptr<Ui::FrmCustNoBarcode> ui;
    core::AppPaths m_paths;
    bool m_made = false;
};
