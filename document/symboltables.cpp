#include "document/symboltables.h"

namespace {
// One symbol per character, in fill order. In the first table the 28th and 30th symbols are the
// ASCII hyphen-minus, the 72nd and 73rd the ASCII apostrophe and the 74th the ASCII comma.
const struct {
    const char *caption;
    const char *grid;
    const char16_t *symbols;
} kTables[] = {
    {"标点符号", "String1", u"，、。．；：？！︰…‥′‵々～‖ˇˉ﹐﹑﹒·﹔﹕﹖﹗｜-︱-︳︴﹏（）︵︶｛｝︷︸〔〕︹︺【】︻︼《》︽︾〈〉︿﹀「」﹁﹂『』﹃﹄﹙﹚﹛﹜﹝﹞'',〝〞ˋˊ"},
    {"特殊符号", "String2", u"＃＠＆＊※§〃№〓○●△▲◎☆★◇◆□■▽▼㊣℅ˉ￣＿﹉﹊﹍﹎﹋﹌﹟﹠﹡♀♂⊕⊙↑↓←→↖↗↙↘∥∣／＼∕﹨"},
    {"数学符号", "String3", u"≈≡≠＝≤≥＜＞≮≯∷±＋－×÷／∫∮∝∞∧∨∑∏∪∩∈∵∴⊥∥∠⌒⊙≌∽√≦≧≒≡﹢﹣﹤﹥﹦～∟⊿㏒㏑"},
    {"单位符号", "String4", u"°′″＄￥〒￠￡％＠℃℉﹩﹪‰﹫㏕㎜㎝㎞㏎㎡㎎㎏㏄°○¤"},
    {"数字序号", "String5", u"ⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫ①②③④⑤⑥⑦⑧⑨⑩㈠㈡㈢㈣㈤㈥㈦㈧㈨㈩"},
};
}

QVector<SymbolTables::Page> SymbolTables::BuiltIn()
{
    QVector<Page> pages;
    for (const auto &table : kTables) {
        Page page;
        page.caption = QString::fromUtf8(table.caption);
        page.grid = QString::fromLatin1(table.grid);
        const QString symbols = QString::fromUtf16(table.symbols);
        for (int i = 0; i < symbols.size() && i < Capacity; ++i)
            page.cells[i / Columns][i % Columns] = symbols.mid(i, 1);
        pages.append(page);
    }
    return pages;
}
