/*
 * Builds the import dialog in code and steers a CustomerImport object, which holds the file's
 * table and the current settings. openFile() creates that object and fills the controls from the
 * saved settings; from then on a changed control goes through readChoices(), which hands over
 * fresh settings and has refreshPreview() check the rows again. btnImportClick() saves the
 * settings and runs the import. Until a file has been read m_import is null, and the handlers that
 * use it return early. m_filling marks the times when code, not the operator, is changing the
 * controls.
 */
#include "TFrmCustomerImport.h"

#include "Columns.h"
#include "Currency.h"
#include "Formats.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "TDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using core::IniFile;
using customers::ImportSettings;

namespace {

const QString kCaption = QStringLiteral("고객 가져오기");
// Rows shown in the preview; every row is still checked.
constexpr int kPreviewRows = 500;

} // namespace

TFrmCustomerImport::TFrmCustomerImport(TDm &dm, const QString &iniFileName, int cardNoLength, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_iniFileName(iniFileName)
    , m_cardNoLength(cardNoLength)
{
    setObjectName(QStringLiteral("FrmCustomerImport"));
    setWindowTitle(kCaption);

    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->setReadOnly(true);
    edtFileName->setPlaceholderText(QStringLiteral("CSV (UTF-8, CP949) 또는 엑셀 97 - 2003 (*.xls) 파일"));
    auto *btnOpenFile = new QPushButton(QStringLiteral("파일 열기..."), this);
    btnOpenFile->setObjectName(QStringLiteral("btnOpenFile"));
    dspSource = new QLabel(this);
    dspSource->setObjectName(QStringLiteral("dspSource"));
    chHeader = new QCheckBox(QStringLiteral("첫 줄은 제목"), this);
    chHeader->setObjectName(QStringLiteral("chHeader"));

    auto *mapping = new QGroupBox(QStringLiteral("가져올 열"), this);
    auto *grid = new QGridLayout(mapping);
    const QList<customers::ImportField> &fields = customers::importFields();
    for (int i = 0; i < fields.size(); ++i) {
        auto *box = new QComboBox(mapping);
        box->setObjectName(QStringLiteral("cb") + fields[i].column);
        box->setMinimumContentsLength(10);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The fields are laid out in two halves, the first rounded up, each with a label and a box
        // column. With 7 fields half is 4, so field 5 lands in row 5 % 4 = 1 with its label in
        // column (5 / 4) * 2 = 2 and its box in column 3.
        const int half = (fields.size() + 1) / 2;
        grid->addWidget(new QLabel(fields[i].title, mapping), i % half, (i / half) * 2);
        grid->addWidget(box, i % half, (i / half) * 2 + 1);
        // showColumns() and readChoices() pair boxes and fields by index, so the boxes must be
        // appended in the order of importFields().
        m_columnBoxes << box;
        connect(box, &QComboBox::currentIndexChanged, this, &TFrmCustomerImport::readChoices);
    }

    auto *duplicates = new QGroupBox(QStringLiteral("중복 고객 (같은 카드번호 또는 같은 이름)"), this);
    rbSkip = new QRadioButton(QStringLiteral("가져오지 않음"), duplicates);
    rbSkip->setObjectName(QStringLiteral("rbSkip"));
    rbImport = new QRadioButton(QStringLiteral("가져옴 (중복된 카드번호는 빼고)"), duplicates);
    rbImport->setObjectName(QStringLiteral("rbImport"));
    chNewCardNo = new QCheckBox(QStringLiteral("카드번호가 없으면 새로 만들기"), duplicates);
    chNewCardNo->setObjectName(QStringLiteral("chNewCardNo"));
    auto *dupLayout = new QVBoxLayout(duplicates);
    dupLayout->addWidget(rbSkip);
    dupLayout->addWidget(rbImport);
    dupLayout->addWidget(chNewCardNo);
    dupLayout->addStretch();
    rbSkip->setChecked(true);

    gridPreview = new QTableWidget(this);
    gridPreview->setObjectName(QStringLiteral("gridPreview"));
    gridPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridPreview->verticalHeader()->hide();
    dspSummary = new QLabel(this);
    dspSummary->setObjectName(QStringLiteral("dspSummary"));

    btnImport = new QPushButton(QStringLiteral("가져오기"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setEnabled(false);
    auto *btnClose = new QPushButton(QStringLiteral("닫기"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise open a file or start
    // the import by accident.
    for (QPushButton *b : {btnOpenFile, btnImport, btnClose})
        b->setAutoDefault(false);

    auto *fileLine = new QHBoxLayout;
    fileLine->addWidget(edtFileName, 1);
    fileLine->addWidget(btnOpenFile);
    auto *sourceLine = new QHBoxLayout;
    sourceLine->addWidget(dspSource, 1);
    sourceLine->addWidget(chHeader);
    auto *choices = new QHBoxLayout;
    choices->addWidget(mapping, 3);
    choices->addWidget(duplicates, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(dspSummary, 1);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileLine);
    layout->addLayout(sourceLine);
    layout->addLayout(choices);
    layout->addWidget(gridPreview, 1);
    layout->addLayout(buttons);
    resize(980, 640);

    connect(btnOpenFile, &QPushButton::clicked, this, &TFrmCustomerImport::btnOpenFileClick);
    connect(btnImport, &QPushButton::clicked, this, &TFrmCustomerImport::btnImportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The column names depend on whether the first line is a title, so the boxes are relabelled
    // first. showColumns() selects by the settings still in force, which keeps the chosen columns,
    // and readChoices() then stores the new header choice.
    connect(chHeader, &QCheckBox::toggled, this, [this] {
        showColumns();
        readChoices();
    });
    // rbSkip needs no connection: the two radio buttons share a parent and exclude each other, so
    // rbImport toggles whichever one is clicked. Connecting both would check all rows twice for
    // one click.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(rbImport), static_cast<QAbstractButton *>(chNewCardNo)})
        connect(b, &QAbstractButton::toggled, this, &TFrmCustomerImport::readChoices);
}

TFrmCustomerImport::~TFrmCustomerImport() {}

void TFrmCustomerImport::btnOpenFileClick()
{
    const QString fileName = QFileDialog::getOpenFileName(
        this, kCaption, QString(), QStringLiteral("고객 목록 (*.csv *.txt *.xls);;모든 파일 (*)"));
    if (!fileName.isEmpty())
        openFile(fileName);
}

// Reads into a local table first, so a file that cannot be read leaves the previous import and its
// preview in place. The remaining steps run in a fixed order: the import object, its settings, the
// controls, the column boxes, the preview.
bool TFrmCustomerImport::openFile(const QString &fileName)
{
    customers::ImportTable table;
    if (!MessageBox::guarded(
            this, [&] { table = customers::readImportFile(fileName); }, kCaption))
        return false;
    // Taken before the table is moved into the import object. value(0) gives an empty list for a
    // file without rows, which then offers no columns to choose.
    const QStringList firstRow = table.rows.value(0);
    m_import = std::make_unique<customers::CustomerImport>(m_dm.Database(), std::move(table), m_cardNoLength);
    m_import->setOperatorName(core::logInInfo().FUserName);
    ImportSettings settings = ImportSettings::load(IniFile(m_iniFileName), firstRow);
    // Columns kept from another file that this one does not have are not taken.
    settings.columns.removeIf([&](const auto &it) { return it.value() >= firstRow.size(); });
    m_import->setSettings(settings);

    edtFileName->setText(fileName);
    QString source = QStringLiteral("글자 코드: %1, %2줄, %3열")
                         .arg(m_import->table().source)
                         .arg(m_import->table().rows.size())
                         .arg(firstRow.size());
    for (const QString &note : m_import->table().notes)
        source += QStringLiteral("\n") + note;
    dspSource->setText(source);
    m_filling = true;
    chHeader->setChecked(settings.header);
    rbImport->setChecked(settings.duplicates == ImportSettings::Duplicates::Import);
    // Both buttons are set because Qt ignores setChecked(false) on the checked button of an
    // exclusive group. Going from import to skip therefore happens in this line, which unchecks
    // rbImport as a side effect.
    rbSkip->setChecked(settings.duplicates == ImportSettings::Duplicates::Skip);
    chNewCardNo->setChecked(settings.newCardNumbers);
    m_filling = false;
    showColumns();
    refreshPreview();
    return true;
}

// Refills each field's box with the columns of the file and selects the one in the settings. The
// settings are only read here, so they must be set before the call.
void TFrmCustomerImport::showColumns()
{
    if (!m_import)
        return;
    const QStringList firstRow = m_import->table().rows.value(0);
    const bool titled = chHeader->isChecked();
    const QList<customers::ImportField> &fields = customers::importFields();
    // clear(), addItem() and setCurrentIndex() all can emit currentIndexChanged. Without the flag
    // readChoices() would run in the middle and replace the settings with those of half-filled
    // boxes, losing the columns still to be selected.
    m_filling = true;
    for (int i = 0; i < fields.size(); ++i) {
        QComboBox *box = m_columnBoxes[i];
        box->clear();
        // Each item carries its column number as data, with -1 for a field that is not taken. The
        // same -1 is the default in the lookup below, so an unmapped field selects this item.
        box->addItem(QStringLiteral("(가져오지 않음)"), -1);
        for (int c = 0; c < firstRow.size(); ++c) {
            QString label = customers::columnLetters(c) + QStringLiteral("열");
            if (titled && !firstRow[c].trimmed().isEmpty())
                label += QStringLiteral(": ") + firstRow[c].trimmed();
            box->addItem(label, c);
        }
        // A column that the file lacks would make findData() return -1 and leave the box without a
        // current item. readChoices() would then read the empty data as 0 and take the first
        // column, which is why openFile() drops such columns beforehand.
        box->setCurrentIndex(box->findData(m_import->settings().columns.value(fields[i].column, -1)));
    }
    m_filling = false;
}

// Builds the settings anew from the controls, so nothing of the earlier ones survives unless a
// control shows it.
void TFrmCustomerImport::readChoices()
{
    if (m_filling || !m_import)
        return;
    ImportSettings settings;
    settings.header = chHeader->isChecked();
    settings.duplicates = rbImport->isChecked() ? ImportSettings::Duplicates::Import : ImportSettings::Duplicates::Skip;
    settings.newCardNumbers = chNewCardNo->isChecked();
    const QList<customers::ImportField> &fields = customers::importFields();
    for (int i = 0; i < fields.size(); ++i) {
        const int column = m_columnBoxes[i]->currentData().toInt();
        // A field that is not taken is left out of the map and not stored as -1; btnImportClick()
        // relies on this when it asks whether the name column is there.
        if (column >= 0)
            settings.columns.insert(fields[i].column, column);
    }
    m_import->setSettings(settings);
    refreshPreview();
}

// Has the import object work out the rows under the current settings and shows them with their
// problems. If that fails, the earlier preview, summary and button state stay as they were.
void TFrmCustomerImport::refreshPreview()
{
    QList<customers::ImportRow> rows;
    if (!MessageBox::guarded(this, [&] { rows = m_import->rows(); }))
        return;
    const QList<customers::ImportField> &fields = customers::importFields();
    QStringList titles {QStringLiteral("행"), QStringLiteral("확인")};
    for (const customers::ImportField &f : fields)
        titles << f.title;
    // clear() removes the header items as well, so the titles are set again afterwards.
    gridPreview->clear();
    gridPreview->setColumnCount(titles.size());
    gridPreview->setHorizontalHeaderLabels(titles);
    gridPreview->setRowCount(std::min<int>(rows.size(), kPreviewRows));
    int problems = 0, duplicates = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const customers::ImportRow &row = rows[r];
        // A row can count in both totals, since a problem and a duplicate are noted independently.
        // The sums in the summary can therefore exceed the number of rows marked in the table.
        problems += row.problems.isEmpty() ? 0 : 1;
        duplicates += row.duplicate.isEmpty() ? 0 : 1;
        // Skips the display but not the loop, so that the counts cover the whole file. With 1200
        // rows the table shows 500 and the summary still speaks of 1200.
        if (r >= kPreviewRows)
            continue;
        QStringList notes = row.problems;
        if (!row.duplicate.isEmpty())
            notes << QStringLiteral("중복 – ") + row.duplicate;
        // A problem outranks a duplicate in the colour: a row with both is red, while its notes
        // name both. The table takes ownership of the item.
        auto put = [&](int column, const QString &text) {
            auto *item = new QTableWidgetItem(text);
            if (!row.problems.isEmpty())
                item->setBackground(QColor(255, 210, 210));
            else if (!row.duplicate.isEmpty())
                item->setBackground(QColor(255, 240, 190));
            gridPreview->setItem(r, column, item);
        };
        put(0, QString::number(row.line));
        put(1, notes.join(QStringLiteral(" / ")));
        // The first two table columns hold the line number and the notes, so field f goes into
        // column f + 2, matching the order of the titles above.
        for (int f = 0; f < fields.size(); ++f) {
            const QVariant v = row.values.value(fields[f].column);
            if (v.typeId() == QMetaType::QDate)
                put(f + 2, core::formats::dateToText(v.toDate()));
            else if (v.typeId() == qMetaTypeId<core::Currency>())
                put(f + 2, v.value<core::Currency>().format(0, true));
            else
                put(f + 2, v.toString());
        }
    }
    gridPreview->resizeColumnsToContents();
    dspSummary->setText(
        QStringLiteral("고객 %1명, 중복 %2명, 잘못된 줄 %3개").arg(rows.size()).arg(duplicates).arg(problems));
    // Having rows is enough to enable the button, even if they all have problems. Whether a name
    // column is chosen is asked on the click.
    btnImport->setEnabled(!rows.isEmpty());
}

// Stores the customers and closes the dialog only if at least one went in. After a failure, or a
// run that imported nobody, it stays open with a fresh preview so the choices can be changed.
void TFrmCustomerImport::btnImportClick()
{
    if (!m_import)
        return;
    if (!m_import->settings().columns.contains(customers::col::kName)) {
        MessageBox::error(this, kCaption, QStringLiteral("고객성명으로 가져올 열을 고르세요."));
        return;
    }
    IniFile ini(m_iniFileName);
    // Saved before the run, so the choices are kept for next time even if the import fails.
    m_import->settings().save(ini);
    // The import gets its card serials through this callback, which leaves the numbering with the
    // data module.
    const customers::ImportResult result = m_import->run([this] { return m_dm.NewCardNo(); });
    if (!result.ok) {
        MessageBox::error(this, kCaption, result.message);
        refreshPreview();
        return;
    }
    m_imported = result.imported;
    MessageBox::information(this, kCaption, result.message);
    if (m_imported > 0)
        accept();
    else
        refreshPreview();
}
