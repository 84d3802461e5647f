/*
 * Builds the Windows-1251 text that explains the program's latest line. The rule picks one opening
 * sentence. Lines for the file, line number, key, answer list and repeat suffix follow, each
 * joined by CRLF and added only when its field is set.
 */
#include "talvir/core/ReplyReason.h"

#include "common/Cp1251.h"

namespace talvir {
using namespace talvir::literals;

std::string ReplyReason::explain() const
{
    std::string text;
    switch (rule) {
    case Rule::None:
        // Returns at once, so a reason with no rule never gets the detail lines, whatever its
        // other fields hold.
        return "Программа ещё ничего не сказала."_cp;
    case Rule::Repetition:
        text = "Вы повторили свою прошлую фразу: ответ взят из списка ответов на повтор."_cp;
        break;
    case Rule::Screening:
        text = "Фраза попала под фильтр грубостей: ответ взят из списка ответов на грубость, "
               "фраза записана в Base\\Collection.Dat."_cp;
        break;
    case Rule::LongPhrase:
        text = "Фраза из 110 знаков и длиннее: ответ взят из списка ответов на длинные фразы."_cp;
        break;
    case Rule::Branch:
        text = "Ветка: фраза подошла к ключу ветки под строкой, на которую программа ответила "
               "перед этим."_cp;
        break;
    case Rule::KeyPass:
        text = "Ключ: фраза содержит весь ключ строки базы знаний."_cp;
        break;
    case Rule::WordPass:
        text = "Слова ключа: фраза содержит все слова ключа в его порядке."_cp;
        break;
    case Rule::Pool:
        text = "Фраза незнакома: ответ взят из пула ответов. Чему программа при этом "
               "научилась, видно в \"Сервис\" -> \"Выученное...\"."_cp;
        break;
    case Rule::Greeting:
        text = "Приветствие в начале диалога."_cp;
        break;
    case Rule::IdlePrompt:
        text = "Напоминание после долгого молчания."_cp;
        break;
    case Rule::Remark:
        text = "Замечание, которое программа добавляет сама после ответа."_cp;
        break;
    case Rule::TailLine:
        text = "Продолжение ответа (текст после \"|\"), сказанное чуть позже."_cp;
        break;
    }
    // Only the fixed wording goes through the _cp conversion; file, key and answers are appended
    // as stored, since they already come in the program's encoding.
    if (!file.empty()) {
        text += "\r\n"_cp + "Файл: "_cp + file;
        if (line > 0)
            text += ", строка "_cp + std::to_string(line);
    }
    if (!key.empty())
        text += "\r\n"_cp + "Ключ: "_cp + key;
    if (!answers.empty())
        text += "\r\n"_cp + "Ответы строки: "_cp + answers;
    // The suffix note comes last, after the key and the answer list.
    if (repeatSuffix)
        text +=
            "\r\n"_cp + "Ответ повторял прошлую реплику: добавлен суффикс из Base\\CPUpvt.dat."_cp;
    return text;
}

} // namespace talvir
