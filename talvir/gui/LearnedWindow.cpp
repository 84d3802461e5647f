/*
 * Shows the learned changes read from the work directory, grouped under one row per dialogue,
 * narrows them by a filter text, and undoes a chosen set after confirmation. refresh reads the log
 * into m_offered and rebuilds the tree through filterChanged, which tags each record row with its
 * index in m_offered; chosen maps the selection back through those indices; undoChosen plans the
 * undo, asks for confirmation, carries it out, emits undone and refreshes. Handlers for the filter
 * and the undo button run under runGuarded with the error reporter.
 */
#include "talvir/gui/LearnedWindow.h"

#include "common/Cp1251.h"
#include "qtplatform/QtText.h"
#include "talvir/dialogue/LearnedUndo.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace talvir {
namespace {

using Kind = LearnedRecord::Kind;

// Where the record of a change lies among m_offered.
constexpr int kRecordRole = Qt::UserRole + 1;

// Undo records have no kind text and get an empty string.
QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::Pool:
        return QStringLiteral("фраза в пул");
    case Kind::Key:
        return QStringLiteral("новый ключ");
    case Kind::Answer:
        return QStringLiteral("ответ к ключу");
    case Kind::Collection:
        return QStringLiteral("грубость");
    case Kind::Undo:
        break;
    }
    return {};
}

// "20261215-140509-4242-1" as "Диалог 2026-12-15 14:05:09, процесс 4242"; any other name
// as it stands.
QString dialogueTitle(const std::string& id, size_t records)
{
    QString title;
    // Read as Latin-1 to split on dashes; when the name does not fit, it is shown through toQt
    // instead.
    const QString text = QString::fromLatin1(id.data(), static_cast<int>(id.size()));
    const QStringList parts = text.split(QLatin1Char('-'));
    // Only names of exactly four dash-separated parts, eight and six characters long at the front,
    // are reformatted; the fourth part is dropped. Any other, say "x-y" with 3 records, gives
    // "Диалог x-y — изменений: 3".
    if (parts.size() == 4 && parts[0].size() == 8 && parts[1].size() == 6)
        title = QStringLiteral("Диалог %1-%2-%3 %4:%5:%6, процесс %7")
                    .arg(parts[0].mid(0, 4), parts[0].mid(4, 2), parts[0].mid(6, 2),
                         parts[1].mid(0, 2), parts[1].mid(2, 2), parts[1].mid(4, 2), parts[2]);
    else
        title = QStringLiteral("Диалог ") + gui::toQt(id);
    return title + QStringLiteral(" — изменений: %1").arg(records);
}

} // namespace

LearnedWindow::LearnedWindow(WorkDir dir, Clock& clock, gui::DialogPort& dialogs,
                             ErrorReporter& errors, std::function<std::string()> dialogueId,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_dir(std::move(dir)), m_clock(clock), m_dialogs(dialogs),
      m_errors(errors), m_dialogueId(std::move(dialogueId))
{
    setObjectName(QStringLiteral("LearnedWindow"));
    setWindowTitle(QStringLiteral("Выученное"));
    resize(760, 440);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Filter"));
    m_filter->setPlaceholderText(QStringLiteral("Фильтр: часть фразы, ключа или имени файла"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setAccessibleName(QStringLiteral("Фильтр"));
    // setClearButtonEnabled adds the clear button as a child tool button, which gets its own
    // accessible name here.
    for (QToolButton* clear : m_filter->findChildren<QToolButton*>())
        clear->setAccessibleName(QStringLiteral("Очистить фильтр"));
    m_filter->setAccessibleDescription(QStringLiteral(
        "Часть фразы, ключа или имени файла: список показывает только такие изменения"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setAccessibleName(QStringLiteral("Выученное по диалогам"));
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({QStringLiteral("Когда"), QStringLiteral("Что"), QStringLiteral("Файл"),
                             QStringLiteral("Текст")});
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setRootIsDecorated(true);
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(true);
    // Room for a moment, a kind and a file with its line, whatever the font.
    const QFontMetrics metrics(m_list->font());
    // Two indentations because record rows sit one level below the dialogue rows.
    m_list->header()->resizeSection(
        0, 2 * m_list->indentation() +
               metrics.horizontalAdvance(QStringLiteral("2026-12-15 00:00:00")) +
               3 * metrics.averageCharWidth());
    m_list->header()->resizeSection(1,
                                    metrics.horizontalAdvance(QStringLiteral("ответ к ключу  ")));
    m_list->header()->resizeSection(
        2, metrics.horizontalAdvance(QStringLiteral("Base\\Words.Dat:00000  ")));

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Count"));
    m_count->setAccessibleName(QStringLiteral("Число изменений"));
    m_undoButton = new QPushButton(QStringLiteral("Отменить"), this);
    m_undoButton->setObjectName(QStringLiteral("Undo"));
    m_undoButton->setEnabled(false);
    m_undoButton->setAccessibleDescription(
        QStringLiteral("Отменяет выбранные изменения после подтверждения"));
    m_closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    m_closeButton->setObjectName(QStringLiteral("Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(m_undoButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_filter, &QLineEdit::textChanged, this,
            [this] { guarded([this] { filterChanged(); }); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(m_undoButton, &QPushButton::clicked, this,
            [this] { guarded([this] { undoChosen(); }); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeWindow(); });
}

void LearnedWindow::guarded(const std::function<void()>& handler)
{
    runGuarded(m_errors, handler);
}

void LearnedWindow::refresh()
{
    // Rereads the log from disk each time, then rebuilds the list under the current filter.
    m_offered = LearnedLog::offered(LearnedLog::read(m_dir));
    filterChanged();
}

void LearnedWindow::filterChanged()
{
    // The filter takes what Windows-1251 can hold; anything else matches nothing.
    const auto wanted = gui::fromQt(m_filter->text());
    // Clearing drops the selection too, which is why the undo button is re-evaluated at the end.
    m_list->clear();
    size_t shown = 0;
    // A filter that cannot be converted leaves the list empty and the count at zero.
    if (wanted) {
        // Grouping keeps the records' newest-first order; each remembers its place.
        std::vector<LearnedRecord> indexed = m_offered;
        for (size_t i = 0; i < indexed.size(); ++i)
            indexed[i].order = i;
        for (const auto& group : LearnedLog::grouped(indexed, *wanted)) {
            auto* top = new QTreeWidgetItem(m_list);
            top->setText(0, dialogueTitle(group.dialogue, group.records.size()));
            // The dialogue title spans all four columns.
            top->setFirstColumnSpanned(true);
            for (const auto& r : group.records) {
                auto* item = new QTreeWidgetItem(top);
                item->setText(0, gui::toQt(r.time));
                item->setText(1, kindText(r.kind));
                item->setText(2, gui::toQt(r.file + ":" + std::to_string(r.line)));
                item->setText(3, gui::toQt(r.text));
                // The index into m_offered, read back by chosen.
                item->setData(0, kRecordRole, static_cast<qulonglong>(r.order));
                ++shown;
            }
            top->setExpanded(true);
        }
    }
    // For example, 3 records shown out of 10 offered reads "Изменений: 3 из 10".
    m_count->setText(m_offered.empty()
                         ? QStringLiteral("Программа пока ничему не научилась.")
                         : QStringLiteral("Изменений: %1 из %2").arg(shown).arg(m_offered.size()));
    selectionChanged();
}

std::vector<LearnedRecord> LearnedWindow::chosen() const
{
    // One flag per offered record, so a record chosen both itself and through its dialogue row is
    // taken once, and the result keeps m_offered's order.
    std::vector<bool> taken(m_offered.size(), false);
    const auto take = [&](const QTreeWidgetItem* item) {
        const auto at = item->data(0, kRecordRole).toULongLong();
        // Indices outside m_offered are ignored.
        if (at < taken.size())
            taken[at] = true;
    };
    for (const QTreeWidgetItem* item : m_list->selectedItems()) {
        if (item->parent()) {
            take(item);
            continue;
        }
        // A dialogue row takes all record rows under it, which are only those the filter shows.
        for (int i = 0; i < item->childCount(); ++i)
            take(item->child(i));
    }
    std::vector<LearnedRecord> out;
    for (size_t i = 0; i < taken.size(); ++i)
        if (taken[i])
            out.push_back(m_offered[i]);
    return out;
}

void LearnedWindow::selectionChanged()
{
    // Any selected row, record or dialogue, enables the button.
    m_undoButton->setEnabled(!m_list->selectedItems().isEmpty());
}

void LearnedWindow::undoChosen()
{
    const auto records = chosen();
    if (records.empty())
        return;
    // The plan is built from the records before anything is asked or changed.
    const UndoPlan plan = planUndo(m_dir, records);
    if (plan.empty()) {
        refresh(); // another copy took them back meanwhile
        return;
    }
    // Declining the confirmation leaves the files and the list unchanged.
    if (!m_dialogs.confirm(QStringLiteral("Выученное"), gui::toQt(plan.confirmation())))
        return;
    // The undo is stamped with the clock's time and the current dialogue's id.
    undoLearned(m_dir, records, m_clock.stamp(), m_dialogueId());
    // undone is emitted before this window's own list is rebuilt.
    emit undone();
    refresh();
}

void LearnedWindow::closeWindow()
{
    close();
}

} // namespace talvir
