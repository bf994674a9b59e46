/*
 * Builds the settings window from the key table, one row per key, and passes the edited texts on
 * to be saved. The constructor reads the current values once, creates the rows and registers each
 * field and its refusal label under the key's path; the other methods find them again through that
 * path. Each change of a text runs check() over the whole table, which shows the refusals,
 * switches the save button and lists what takes effect later. save() collects the texts, leaves
 * the writing to SaveSettingsEdits() and closes the window only when that succeeded.
 */
#include "core/SettingsDialog.h"

#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/SettingsEdit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One chooser shared by all instances of the dialog. While it is empty, the browse button opens
// Qt's own folder dialog.
SettingsDialog::FolderChooser& folderChooser()
{
    static SettingsDialog::FolderChooser chooser;
    return chooser;
}

QString groupTitle(const QString& section)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("Firebird"), QStringLiteral("Firebird 데이터베이스")},
        {QStringLiteral("Socket"), QStringLiteral("대기 소켓")},
        {QStringLiteral("SqlServer"), QStringLiteral("SQL Server 데이터베이스")},
        {QStringLiteral("Postal"), QStringLiteral("도로명주소 검색")},
        {QStringLiteral("Update"), QStringLiteral("업데이트")},
        {QStringLiteral("Export"), QStringLiteral("내보내기")},
        {QStringLiteral("Statement"), QStringLiteral("거래명세서 머리글")}};
    // A section without a title in the list appears under its own name, so a new section in the
    // key table still gets a usable box.
    return titles.value(section, section);
}

// Section and key without the slash: "Firebird/Password" gives "edFirebirdPassword". The refusal
// label and the browse button follow the same pattern with "err" and "btnBrowse".
QString objectNameOf(const SettingKey& key) { return QStringLiteral("ed%1%2").arg(QLatin1String(key.section), QLatin1String(key.key)); }

// Used in the tool tip and, except for secrets, as the placeholder of an empty field, where it
// tells the user which default a blank stands for. A secret gets only the note on where it is
// kept.
QString rangeText(const SettingKey& key)
{
    if (key.kind == SettingKey::Kind::Number)
        return QStringLiteral("%1~%2, 기본값 %3").arg(key.min).arg(key.max).arg(key.defaultText());
    if (key.kind == SettingKey::Kind::Secret)
        return QStringLiteral("보호된 저장소에 보관");
    return QStringLiteral("기본값 %1").arg(key.defaultText());
}

QString takesText(SettingKey::Takes takes)
{
    switch (takes) {
    case SettingKey::Takes::Reconnect: return QStringLiteral(" (다시 접속하면 적용)");
    case SettingKey::Takes::Restart: return QStringLiteral(" (다시 시작하면 적용)");
    case SettingKey::Takes::Now: break;
    }
    return {};
}

// The legend's marks beside a caption.
QString marker(SettingKey::Takes takes)
{
    switch (takes) {
    case SettingKey::Takes::Reconnect: return QStringLiteral(" *");
    case SettingKey::Takes::Restart: return QStringLiteral(" **");
    case SettingKey::Takes::Now: break;
    }
    return {};
}

} // namespace

// Applies to dialogs that are already open too, since the chooser is looked up at each click.
// Passing an empty function brings Qt's folder dialog back.
void SettingsDialog::setFolderChooser(FolderChooser chooser) { folderChooser() = std::move(chooser); }

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(QStringLiteral("환경설정"));
    const SettingsForEdit loaded = ReadSettingsForEdit();

    // Made without a parent; the scroll area takes ownership in setWidget() further down.
    auto* body = new QWidget;
    auto* columns = new QHBoxLayout(body);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto* path = new QLabel(QStringLiteral("설정 파일: %1").arg(QDir::toNativeSeparators(ResolveSettingsPath(QStringLiteral("KivoAdd.ini")))));
    path->setObjectName(QStringLiteral("lbSettingsPath"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QString section;
    QFormLayout* form = nullptr;
    int groups = 0;
    // `section` starts empty, so the first key always opens a box and `form` is set before a row
    // is added to it. The first three sections of the table (Firebird, Socket, SqlServer) go to
    // the left column and the later ones to the right, so a section inserted near the top of the
    // table shifts the split.
    for (const SettingKey& key : AppSettingKeys()) {
        if (section != QLatin1String(key.section)) {
            section = QLatin1String(key.section);
            auto* box = new QGroupBox(groupTitle(section));
            form = new QFormLayout(box);
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            // Database settings on the left, the services on the right.
            (groups++ < 3 ? left : right)->addWidget(box);
        }
        auto* edit = new QLineEdit;
        edit->setObjectName(objectNameOf(key));
        edit->setToolTip(key.meaning + QStringLiteral("\n") + rangeText(key) + takesText(key.takes));
        // The value of a secret is never put into the field. The placeholder only tells its state,
        // and "unreadable" is tested before "kept" so that the request to enter it again wins.
        if (key.kind == SettingKey::Kind::Secret) {
            edit->setEchoMode(QLineEdit::Password);
            edit->setPlaceholderText(loaded.secretUnreadable.value(key.path()) ? QStringLiteral("읽을 수 없음 — 다시 입력하세요")
                                     : loaded.secretKept.value(key.path())   ? QStringLiteral("저장되어 있음 — 바꿀 때만 입력")
                                                                             : QStringLiteral("(없음)"));
        } else {
            const QString text = loaded.texts.value(key.path());
            edit->setText(text);
            // What check() compares with later to tell an edited field from an untouched one.
            // Secrets get no entry, as they have no text to compare.
            m_loaded.insert(key.path(), text);
            edit->setPlaceholderText(rangeText(key));
        }
        m_fields.insert(key.path(), edit);
        // Every key needs its label here, even if it can never be refused, because check() uses
        // the label without a null test. While hidden it takes no room in the row.
        auto* refusal = new QLabel;
        refusal->setObjectName(QStringLiteral("err%1%2").arg(QLatin1String(key.section), QLatin1String(key.key)));
        refusal->setStyleSheet(QStringLiteral("color: #c00000;"));
        refusal->setWordWrap(true);
        refusal->hide();
        m_refusals.insert(key.path(), refusal);

        // The form layout has one field cell per row, so this widget stacks the input line and the
        // refusal below it.
        auto* cell = new QWidget;
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(1);
        auto* line = new QHBoxLayout;
        line->addWidget(edit);
        if (key.kind == SettingKey::Kind::Folder) {
            auto* browse = new QPushButton(QStringLiteral("찾기…"));
            browse->setObjectName(QStringLiteral("btnBrowse%1%2").arg(QLatin1String(key.section), QLatin1String(key.key)));
            connect(browse, &QPushButton::clicked, this, [this, edit] {
                // An empty field stands for the program folder, so browsing starts there.
                const QString start = edit->text().isEmpty() ? ProgramDir() : edit->text();
                const QString chosen = folderChooser()
                                           ? folderChooser()(this, start)
                                           : QFileDialog::getExistingDirectory(this, QStringLiteral("내보내기 폴더"), start);
                // An empty result means the choice was cancelled, and the field keeps its text.
                // Otherwise setText() emits textChanged, so check() runs just as after typing.
                if (!chosen.isEmpty())
                    edit->setText(QDir::toNativeSeparators(chosen));
            });
            line->addWidget(browse);
        }
        cellLayout->addLayout(line);
        cellLayout->addWidget(refusal);
        form->addRow(key.caption + marker(key.takes), cell);
        // Connected only after setText() above. check() walks the whole table and uses each
        // field's pointer, so a signal during this loop would meet keys whose fields do not exist
        // yet.
        connect(edit, &QLineEdit::textChanged, this, &SettingsDialog::check);
    }

    // The store product's file: shown as it is, never written.
    const QString environment = ResolveSettingsPath(QStringLiteral("Environment.ini"));
    auto* envBox = new QGroupBox(QStringLiteral("상점 프로그램 설정 (읽기 전용)"));
    auto* envLayout = new QVBoxLayout(envBox);
    auto* envPath = new QLabel(QDir::toNativeSeparators(environment));
    envPath->setObjectName(QStringLiteral("lbEnvironmentPath"));
    envPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* envText = new QPlainTextEdit;
    envText->setObjectName(QStringLiteral("txtEnvironment"));
    envText->setReadOnly(true);
    QString problem;
    const QStringList envLines = EnvironmentLinesShown(environment, &problem);
    // No lines count as a missing file only if no problem was reported as well.
    envText->setPlainText(envLines.isEmpty() && problem.isEmpty() ? QStringLiteral("(파일이 없습니다)") : envLines.join(QLatin1Char('\n')));
    envText->setMinimumHeight(110);
    envLayout->addWidget(envPath);
    envLayout->addWidget(envText);
    right->addWidget(envBox);
    // The stretches have to come after the last box of each column; they take up the spare height,
    // so the boxes stay together at the top.
    left->addStretch();
    right->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    scroll->setFrameShape(QFrame::NoFrame);

    // check() writes to this label and to the save button, so both must exist before it first
    // runs.
    m_notice = new QLabel;
    m_notice->setObjectName(QStringLiteral("lbNotice"));
    m_notice->setWordWrap(true);
    auto* legend = new QLabel(QStringLiteral("* 다시 접속(Open DB)하면 적용   ** 프로그램을 다시 시작하면 적용   빈칸: 기본값"));
    legend->setStyleSheet(QStringLiteral("color: #555555;"));

    auto* buttons = new QDialogButtonBox;
    m_save = buttons->addButton(QStringLiteral("저장"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("btnSave"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Connected to save() and not to accept(): the button box's own accepted signal is left
    // unconnected, so a failed save cannot close the window.
    connect(m_save, &QPushButton::clicked, this, &SettingsDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(path);
    if (!loaded.problem.isEmpty()) {
        auto* warning = new QLabel(QStringLiteral("KivoAdd.ini를 읽지 못해 기본값을 보여 줍니다. 저장하지 않습니다: %1").arg(loaded.problem));
        warning->setStyleSheet(QStringLiteral("color: #c00000;"));
        warning->setWordWrap(true);
        layout->addWidget(warning);
        m_save->setEnabled(false);
    }
    layout->addWidget(scroll, 1);
    layout->addWidget(legend);
    layout->addWidget(m_notice);
    layout->addWidget(buttons);
    resize(1080, 800);
    if (loaded.problem.isEmpty())
        check();
}

// Goes through all keys each time, not just the edited one, because the state of the save button
// and the notice depend on every field together.
void SettingsDialog::check()
{
    bool refused = false;
    QStringList reconnect;
    QStringList restart;
    for (const SettingKey& key : AppSettingKeys()) {
        const QLineEdit* edit = m_fields.value(key.path());
        const QString text = edit->text();
        // A blank field means the default and is not passed to refusal(), which would refuse an
        // empty text for a number. A listen port of 70000, in contrast, is outside 1 to 65535 and
        // gets its message under the field.
        const QString why = text.trimmed().isEmpty() ? QString() : key.refusal(text);
        QLabel* label = m_refusals.value(key.path());
        label->setText(why);
        label->setVisible(!why.isEmpty());
        refused = refused || !why.isEmpty();
        // A secret counts as changed as soon as anything is typed, since its stored value is not
        // loaded. Other fields are compared without outer spaces, so "30 " against a loaded "30"
        // is no change.
        const bool changed = key.kind == SettingKey::Kind::Secret ? !text.isEmpty()
                                                                  : text.trimmed() != m_loaded.value(key.path()).trimmed();
        if (changed && key.takes == SettingKey::Takes::Reconnect)
            reconnect << key.caption;
        if (changed && key.takes == SettingKey::Takes::Restart)
            restart << key.caption;
    }
    // One refused field is enough to block saving for the whole window.
    m_save->setEnabled(!refused);
    QStringList notice;
    if (!reconnect.isEmpty())
        notice << QStringLiteral("다시 접속(Open DB)해야 적용됩니다: %1").arg(reconnect.join(QStringLiteral(", ")));
    if (!restart.isEmpty())
        notice << QStringLiteral("프로그램을 다시 시작해야 적용됩니다: %1").arg(restart.join(QStringLiteral(", ")));
    // Set even when both lists are empty, which clears the notice once the edits are undone.
    m_notice->setText(notice.join(QLatin1Char('\n')));
}

void SettingsDialog::save()
{
    QHash<QString, QString> fields;
    QHash<QString, QString> secrets;
    for (const SettingKey& key : AppSettingKeys()) {
        // The texts go out as typed, without trimming. Secrets travel in a map of their own, and
        // one the user did not touch is in it as an empty text.
        const QString text = m_fields.value(key.path())->text();
        if (key.kind == SettingKey::Kind::Secret)
            secrets.insert(key.path(), text);
        else
            fields.insert(key.path(), text);
    }
    const SettingsSaveResult result = SaveSettingsEdits(fields, secrets);
    // The window stays open with everything typed, so the user can correct it and save again.
    if (!result.saved) {
        MessageBox::warning(this, QStringLiteral("환경설정"), result.error);
        return;
    }
    // Built from what the save reports, not from the notice that check() keeps. If nothing waits
    // for a reconnect or a restart, the window closes without a message.
    QStringList said;
    if (!result.reconnect.isEmpty())
        said << QStringLiteral("다시 접속(Open DB)해야 적용됩니다: %1").arg(result.reconnect.join(QStringLiteral(", ")));
    if (!result.restart.isEmpty())
        said << QStringLiteral("프로그램을 다시 시작해야 적용됩니다: %1").arg(result.restart.join(QStringLiteral(", ")));
    if (!said.isEmpty())
        MessageBox::information(this, QStringLiteral("환경설정"), QStringLiteral("저장했습니다.\n") + said.join(QLatin1Char('\n')));
    accept();
}
