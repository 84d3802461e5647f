/*
 * Holds decisions of the main window that need no widgets: which controls the state timer enables,
 * when F5 offers a completion, the knowledge-count text of panel 1, and the startup check that the
 * knowledge base is present.
 */
#include "talvir/shell/MainWindowRules.h"

#include "common/Cp1251.h"
#include "common/TextFiles.h"
#include "talvir/dialogue/KbLine.h"
#include "talvir/dialogue/KnowledgeBase.h"

#include <filesystem>

namespace talvir {
using namespace talvir::literals;

UiState computeUiState(bool inputHasText, int paneLines, bool speedWordChecked,
                       bool offerCompletionKey)
{
    UiState s;
    s.speakEnabled = inputHasText;
    s.cancelEnabled = paneLines > 0;
    s.armCompletion = !inputHasText && speedWordChecked;
    s.completionKeyEnabled = offerCompletionKey;
    return s;
}

bool offersCompletionKey(Panel0 panel, bool suggestionShown)
{
    switch (panel) {
    case Panel0::Loading:
        return true;
    case Panel0::Completion:
        return suggestionShown;
    case Panel0::Empty:
    case Panel0::Loaded:
    case Panel0::Notice:
        return false;
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return false;
}

std::string knowledgeCountText(const WorkDir& dir)
{
    // A fresh cache, so the file is read every time.
    LineCache words;
    return knowledgeCountText(dir, words);
}

std::string knowledgeCountText(const WorkDir& dir, LineCache& words)
{
    KnowledgeBase kb(words);
    kb.refresh(dir);
    const KbCounts counts = kb.counts();
    return "Программе известно:   [главные фразы - "_cp + std::to_string(counts.mainPhrases) +
           "   ветки - "_cp + std::to_string(counts.branches) + "]";
}

std::optional<TalvirError> missingKnowledgeBase(const WorkDir& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Errors go into ec instead of throwing, so a path that cannot be examined counts as absent.
    const bool folder = fs::is_directory(dir.resolve("Base"), ec);
    // When the folder is missing, the file is not checked, and the message names the folder
    // instead.
    if (folder && fs::exists(dir.resolve("Base\\Words.Dat"), ec))
        return std::nullopt;
    // The path is the file system's UTF-8; the message is Windows-1251.
    const std::string root = dir.root().string();
    // A root holding characters that Windows-1251 lacks is shown in its UTF-8 bytes as they are.
    const std::string shown = cp1251::fromUtf8(root).value_or(root);
    const std::string lacks =
        folder ? "The folder Base of the working directory " + shown + " has no file Words.Dat."
               : "The working directory " + shown + " has no folder Base.";
    // The message is the usual cannot-open text, then a blank line, then what the directory lacks.
    return TalvirError(TalvirError::cannotOpen("Base\\Words.dat").what() + std::string("\n\n") +
                           lacks,
                       "Talvir keeps its knowledge base in the folder Base, beside Sound, Images "
                       "and Config.ini, in the folder it starts in. Start it there (make run "
                       "prepares such a folder and prints its path), or copy Base into this one.");
}

} // namespace talvir
