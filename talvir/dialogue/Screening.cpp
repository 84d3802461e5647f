/*
 * Screens an upper-cased phrase against two fixed lists and records a censored one. Each list is
 * built once in CP1251 and searched by anyFound, where PhraseRuns skips entries whose opening
 * characters never stand side by side in the phrase before the forward matcher is tried. censored
 * and keepOutOfPools differ only in the list they pass. censor draws the reply, then writes the
 * phrase to Base\Collection.Dat and the learning journal within one transaction.
 */
#include "talvir/dialogue/Screening.h"

#include "common/Cp1251.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"
#include "talvir/core/Draw.h"
#include "talvir/dialogue/ForwardMatch.h"
#include "talvir/dialogue/LearnedLog.h"
#include "talvir/dialogue/PhraseRuns.h"

namespace talvir {
namespace {

using namespace talvir::literals;

// Matched as stored, so an entry's spaces and punctuation are part of the match; these UTF-8
// literals become CP1251 in censorship() before any phrase is compared.
constexpr const char* kCenzura[] = {
    " ЛОХ",       " ТРУС ",    " ТРУС,",    " ТРУС.",        " ТРУС!",  " ХАМ",     "АЛКАШ",
    "БЕЗ МОЗГОВ", "БЕЗМОЗГЛ",  "БЕСТОЛКОВ", "БЕСТОЛОЧЬ",     "БЛУДЛИВ", "БЛУДНИЦА", "БЛЯ ",
    "БЛЯ,",       "БЛЯ.",      "БЛЯ!",      "БЛЯ?",          "БЛЯДИ",   "БЛЯДЬ",    "БОЛВАН",
    "ВОНЮЧКА",    "ВЫРОДК",    "ВЫРОДОК",   "ГАД ",          "ГАД,",    "ГАД.",     "ГАД!",
    "ГАДИН",      "ДОДИК",     "ДРОЧУН",    "ЖЕРТВА АБОРТА", "ЖМУРИК",  "ЕБАТЬ",    "ЕБЛАН",
    "ЕБЛО",       "ДЕБИЛ",     "ДУРА",      "ДУРЕНЬ",        "ДУРИК",   "ДУРОЙ",    "ДУРОЧ",
    "ДУРЫ",       "КУРТИЗАН",  "МАНДА",     "МАНДЮ",         "МРАЗЬ",   "МУДАК",    "МУДИЛ",
    "МУДАЗВОН",   "МУДАЕБ",    "МУДАЁБ",    "МУДОЗВОН",      "МУРЛО",   "НЕДОНОСК", "НЕДОНОСОК",
    "НЕДОУМ",     "ОТСОСИ",    "ПАДЛ",      "ПОДЛ",          "ПИЗД",    "ПОДОН",    "ПРИДУРОК",
    "ПРОСТИТНЯ",  "ПРОСТИТУТ", "ПЬЯНЬ",     "СЛАБОУМН",      "СЛИЗНЯ",  "СУКА",     "СУКИ",
    "СУКУ",       "СУЧАРА",    "СУЧКА",     "СУЧКИ",         "СУЧОК",   "ТВАРЬ",    "ТЕБЯ СОТРУ",
    "ТРАХАТЬ",    "ТРАХНУТ",   "ТУПОЙ",     "УБЛЮД",         "УЁБИЩ",   "УПЫР",     "УРОД",
    "ХЕР ",       "ХЕР,",      "ХЕР.",      "ХЕР!",          "ХЕР?",    "ХУИ",      "ХУЙ",
    "ЧМО",        "ЧУРБАН",    "ЧУРК",      "ШАЛАВА",        "ШАЛАВКА", "ШЛЮХА",    "ШЛЮШ",
    "Я СОТРУ",
};

// Same form as the censorship list; a phrase holding an entry is still answered through the
// long-phrase rule and the knowledge base, and only the flag changes.
constexpr const char* kFilterNr[] = {
    "FUCK",       " ЕБУ",      " ИМЯ",       " ЛЕТ",    "АНАНИР",     "АНОНИР",       "В ТУАЛЕТ",
    "ВИДЕ",       "ВИЖУ",      "ВОЛОС",      "ГОВОРЮ",  "ДЕМОНТИРУЮ", "ДРОЧА",        "ДРОЧИ",
    "ДРОЧУ",      "ДЫШАТЬ",    "ДЫШУ",       "ЕБАТЬ",   "ЖАРКО",      "ЖИВ",          "ЖИЗН",
    "ЖОП",        "ЖРАТЬ",     "ЗАЕБА",      "ЗВАТЬ",   "ЗОВУТ",      "ИГРАЕМ",       "ИГРАТЬ",
    "ИГРАЮ",      "ИЗ ПЛОТИ",  "ИМЯ ",       "КАКАТЬ",  "КРОВЬ",      "КУШАТЬ",       "ЛЕТ ",
    "ЛЕТАТЬ",     "ЛЕТЕТЬ",    "ЛЮБИЛ",      "ЛЮБЛЮ",   "МАМА",       "МАМОЙ",        "МАМОЧК",
    "МАМУ",       "МАСТУРБИР", "МЕНЯ ЗОВУТ", "НАДРАЧИ", "НЕ ПРОГА",   "НЕ ПРОГРАММА", "НЕ РОБОТ",
    "НОГА",       "НОГИ",      "ОРГАН",      "ПАПА",    "ПАПОЙ",      "ПАПОЧК",       "ПАПУ",
    "ПЕРЕДЕЛАТЬ", "ПЕТЬ",      "ПИСАТЬ",     "ПИСЬ",    "ПИСЯ",       "ПИТЬ",         "ПОБЕЖАЛ",
    "ПОГОД",      "ПОДОЖДИ",   "ПОДРАЧИВА",  "ПОЕБА",   "ПОЁБЫ",      "ПОЙДЁМ",       "ПОПА",
    "ПОПК",       "ПОШЛИ",     "ПРОГРАММОЙ", "РОДИЛ",   "РОДИТЕЛ",    "РОДСТВЕННИК",  "РОЖДЁН",
    "РУКА",       "РУКИ",      "СЛЫША",      "СЛЫШИ",   "СЛЫШУ",      "СМОТРЮ",       "СОТРУ",
    "СПАЛ",       "СПАТЬ",     "СПЛЮ",       "ТЕЛО",    "УДАЛЮ",      "УМРУ",         "УСТАЛ",
    "УСТАЮ",      "УХОЖУ",     "ХОДИТЬ",     "ХОЛОДНО", "ХОЧУ",       "ЧЕЛОВЕК",      "ЧУВСТВО",
    "ЧУВСТВУЮ",   "ШЕРСТ",
};

// Each literal goes through the _cp literal operator with its byte length, giving one line per
// entry in source order.
template <size_t N> Lines toCp1251(const char* const (&utf8)[N])
{
    Lines lines;
    lines.reserve(N);
    for (const char* entry : utf8)
        lines.push_back(operator""_cp(entry, std::char_traits<char>::length(entry)));
    return lines;
}

// True at the first entry found, false for an empty list; an empty entry is never found, because
// PhraseRuns refuses it before matching.
bool anyFound(const Lines& entries, std::string_view upperPhrase)
{
    // Most entries begin with a pair of characters the phrase does not hold.
    const PhraseRuns runs(upperPhrase);
    for (const auto& entry : entries) {
        // The bit test runs first, so only an entry that passes it pays for forwardMatchUpper,
        // whose nonzero result from position 1 counts as found.
        if (runs.mayHold(entry) && forwardMatchUpper(upperPhrase, entry, 1) != 0)
            return true;
    }
    return false;
}

} // namespace

const Lines& Screening::censorship()
{
    // A function-local static: converted on the first call and shared by every later one, its
    // initialisation done once by the language even across threads.
    static const Lines list = toCp1251(kCenzura);
    return list;
}

const Lines& Screening::noPool()
{
    static const Lines list = toCp1251(kFilterNr);
    return list;
}

bool Screening::censored(std::string_view upperPhrase)
{
    return anyFound(censorship(), upperPhrase);
}

bool Screening::keepOutOfPools(std::string_view upperPhrase)
{
    return anyFound(noPool(), upperPhrase);
}

std::string Screening::censor(const WorkDir& dir, RandomSource& random,
                              const std::string& userPhrase, const Origin& origin)
{
    constexpr std::string_view kCollection = "Base\\Collection.Dat";
    // The reply is drawn before the transaction opens, so a read of Base\X.Dat that throws leaves
    // Collection.Dat and the journal untouched.
    std::string reply = drawLine(random, readLines(dir, "Base\\X.Dat"));
    Transaction tx(dir, {kCollection, LearnedLog::kName});
    size_t at = 0;
    tx.update(kCollection, [&](Lines& lines) {
        lines.push_back(">>> " + userPhrase);
        at = lines.size();
        return true;
    });
    // With no lock given, as in the three-argument overload, the record is written without marking
    // the dialogue live.
    if (origin.lock)
        origin.lock->hold(dir.calls(), dir.resolve(LearnedLog::kName), origin.dialogue);
    LearnedLog::append(tx, dir,
                       {LearnedRecord(origin.time, origin.dialogue, LearnedRecord::Kind::Collection,
                                      std::string(kCollection), at, userPhrase)});
    tx.commit();
    return reply;
}

} // namespace talvir
