#include "talvir/shell/MainWindowRules.h"

#include "common/Cp1251.h"
#include "common/TextFiles.h"
#include "talvir/dialogue/KbLine.h"
#include "talvir/dialogue/KnowledgeBase.h"

namespace talvir {
using namespace talvir::literals;

UiState computeUiState(bool inputHasText, int paneLines, bool speedWordChecked,
                       const std::string& statusPanel0)
{
    UiState s;
    s.speakEnabled = inputHasText;
    s.cancelEnabled = paneLines > 0;
    s.armCompletion = !inputHasText && speedWordChecked;
    static const std::string loaded = "Загрузка окончена"_cp;
    s.completionKeyEnabled =
        !statusPanel0.empty() && statusPanel0 != "[NONE]" && statusPanel0 != loaded;
    return s;
}

std::string knowledgeCountText(const WorkDir& dir)
{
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

} // namespace talvir
