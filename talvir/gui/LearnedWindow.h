#pragma once

#include "common/Clock.h"
#include "common/ErrorReporter.h"
#include "common/WorkDir.h"
#include "qtplatform/DialogPort.h"
#include "talvir/dialogue/LearnedLog.h"

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace talvir {

// "Выученное": what learning changed, from the journal of every copy of the program on this
// working directory, newest first and grouped by dialogue, with a filter. The chosen changes
// (a dialogue's line chooses all of its changes) are taken back with "Отменить" after a
// confirmation that names them.
class LearnedWindow : public QWidget {
    Q_OBJECT
public:
    LearnedWindow(WorkDir dir, Clock& clock, gui::DialogPort& dialogs, ErrorReporter& errors,
                  std::function<std::string()> dialogueId, QWidget* parent = nullptr);

    // Reads the journal again and shows what it offers under the filter.
    void refresh();
    void filterChanged();
    void undoChosen();
    void closeWindow();

    // The changes the selection stands for.
    std::vector<LearnedRecord> chosen() const;

    QLineEdit* m_filter = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_undoButton = nullptr;
    QPushButton* m_closeButton = nullptr;

signals:
    // Changes were taken back: what the program keeps of the knowledge base is stale.
    void undone();

private:
    void guarded(const std::function<void()>& handler);
    void selectionChanged();

    WorkDir m_dir;
    Clock& m_clock;
    gui::DialogPort& m_dialogs;
    ErrorReporter& m_errors;
    std::function<std::string()> m_dialogueId;
    std::vector<LearnedRecord> m_offered;
};

} // namespace talvir
