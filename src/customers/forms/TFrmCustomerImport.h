#pragma once

#include "CustomerImport.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TDm;

// "고객 가져오기": customers from another program's list (CSV or .xls). The operator opens the file,
// says which of its columns fill which customer field and what becomes of duplicates, checks the
// preview and imports; the dialog ends accepted when customers were stored.
class TFrmCustomerImport : public QDialog
{
    Q_OBJECT

public:
    // iniFileName: where the choices are kept for the next time.
    TFrmCustomerImport(TDm &dm, const QString &iniFileName, int cardNoLength, QWidget *parent = nullptr);
    ~TFrmCustomerImport() override;

    // Reads the file and shows it; false after a box has said why it cannot be read.
    bool openFile(const QString &fileName);
    int imported() const { return m_imported; }

public slots:
    void btnOpenFileClick();
    void btnImportClick();

private:
    void showColumns();
    void readChoices();
    void refreshPreview();

    TDm &m_dm;
    QString m_iniFileName;
    int m_cardNoLength;
    std::unique_ptr<customers::CustomerImport> m_import;
    int m_imported = 0;
    bool m_filling = false;

    QLineEdit *edtFileName;
    QLabel *dspSource;
    QCheckBox *chHeader;
    QList<QComboBox *> m_columnBoxes; // one per customer field, in the order of importFields()
    QRadioButton *rbSkip;
    QRadioButton *rbImport;
    QCheckBox *chNewCardNo;
    QTableWidget *gridPreview;
    QLabel *dspSummary;
    QPushButton *btnImport;
};
