#pragma once

#include "ReportWindow.h"

class QComboBox;
class QDateEdit;
class QPushButton;

// "고객목록": the registered, receivable and birthday lists of active customers.
class TFrmCustReport : public ReportWindow
{
    Q_OBJECT

public:
    // mainWindow receives the focus-search request when the window goes (may be null).
    TFrmCustReport(TDm &dm, const AppPaths &paths, QObject *mainWindow, QWidget *parent = nullptr);

public slots:
    void btnOpenClick();

private slots:
    void repMenuChange();

protected:
    QString captionFor(int rows) const override;
    QString printTitle() const override;

private:
    void FormCreate();

    QComboBox *repMenu;
    QDateEdit *sDate;
    QDateEdit *eDate;
    QPushButton *btnOpen, *btnFix, *btnSave, *btnPrint, *btnSMS, *btnLabel, *btnClose;
};

// The window, modal, as the menu's customer report opens it.
void CustReport(TDm &dm, const AppPaths &paths, QWidget *mainWindow);
