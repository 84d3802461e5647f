#include "talvir/shell/MainWindowRules.h"

#include "common/Cp1251.h"
#include "common/TextFiles.h"
#include "talvir/dialogue/KbLine.h"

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
    const KbCounts counts = countPhrases(readLines(dir, "Base\\Words.Dat"));
    return "Программе известно:   [главные фразы - "_cp + std::to_string(counts.mainPhrases) +
           "   ветки - "_cp + std::to_string(counts.branches) + "]";
}

} // namespace talvir
