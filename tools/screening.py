"""The program's phrase matcher and censorship list, for the data tools."""

CENSORSHIP = [
    " ЛОХ", " ТРУС ", " ТРУС,", " ТРУС.", " ТРУС!", " ХАМ", "АЛКАШ", "БЕЗ МОЗГОВ",
    "БЕЗМОЗГЛ", "БЕСТОЛКОВ", "БЕСТОЛОЧЬ", "БЛУДЛИВ", "БЛУДНИЦА", "БЛЯ ", "БЛЯ,", "БЛЯ.",
    "БЛЯ!", "БЛЯ?", "БЛЯДИ", "БЛЯДЬ", "БОЛВАН", "ВОНЮЧКА", "ВЫРОДК", "ВЫРОДОК", "ГАД ",
    "ГАД,", "ГАД.", "ГАД!", "ГАДИН", "ДОДИК", "ДРОЧУН", "ЖЕРТВА АБОРТА", "ЖМУРИК", "ЕБАТЬ",
    "ЕБЛАН", "ЕБЛО", "ДЕБИЛ", "ДУРА", "ДУРЕНЬ", "ДУРИК", "ДУРОЙ", "ДУРОЧ", "ДУРЫ",
    "КУРТИЗАН", "МАНДА", "МАНДЮ", "МРАЗЬ", "МУДАК", "МУДИЛ", "МУДАЗВОН", "МУДАЕБ", "МУДАЁБ",
    "МУДОЗВОН", "МУРЛО", "НЕДОНОСК", "НЕДОНОСОК", "НЕДОУМ", "ОТСОСИ", "ПАДЛ", "ПОДЛ", "ПИЗД",
    "ПОДОН", "ПРИДУРОК", "ПРОСТИТНЯ", "ПРОСТИТУТ", "ПЬЯНЬ", "СЛАБОУМН", "СЛИЗНЯ", "СУКА",
    "СУКИ", "СУКУ", "СУЧАРА", "СУЧКА", "СУЧКИ", "СУЧОК", "ТВАРЬ", "ТЕБЯ СОТРУ", "ТРАХАТЬ",
    "ТРАХНУТ", "ТУПОЙ", "УБЛЮД", "УЁБИЩ", "УПЫР", "УРОД", "ХЕР ", "ХЕР,", "ХЕР.", "ХЕР!",
    "ХЕР?", "ХУИ", "ХУЙ", "ЧМО", "ЧУРБАН", "ЧУРК", "ШАЛАВА", "ШАЛАВКА", "ШЛЮХА", "ШЛЮШ",
    "Я СОТРУ",
]


def upper(text):
    return text.upper()  # ё -> Ё as in the code page's own mapping


def forward_match(phrase, pattern, start=0):
    """Index of the phrase character that completes pattern, or None; never backs up."""
    m = 0
    for i in range(start, len(phrase)):
        if upper(phrase[i]) == pattern[m]:
            m += 1
            if m == len(pattern):
                return i
        else:
            m = 0
    return None


def normalise(phrase):
    """The phrase as the reply engine shapes it: capital first letter, end punctuation."""
    if phrase and ("а" <= phrase[0] <= "я" or phrase[0] == "ё"):
        phrase = phrase[0].upper() + phrase[1:]
    if phrase.endswith(","):
        phrase = phrase[:-1] + "."
    elif not phrase.endswith((".", "!", "?")):
        phrase += "."
    return phrase
