#include "pageeditor/demo/samplerecord.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {
int styleLike(PageDocument &doc, double size, bool bold)
{
    TextStyle s = doc.styles()->textStyle(0);
    s.sizePt = size;
    s.bold = bold;
    return doc.styles()->findOrAppendTextStyle(s);
}

void cell(PageDocument &doc, QTextTable *table, int row, int column, const QString &label, const QString &value,
          const QString &tag)
{
    QTextCursor c = table->cellAt(row, column).firstCursorPosition();
    doc.insertText(c, label, 0);
    if (!value.isEmpty())
        doc.insertText(c, value, 1, tag);
}
}

void buildSampleRecord(PageDocument &doc)
{
    const int title = styleLike(doc, 18, true);
    const int hospital = styleLike(doc, 14, true);
    const int heading = styleLike(doc, 11, true);
    const int small = styleLike(doc, 9, false);

    QTextCursor header(doc.area(EditorArea::Header));
    doc.applyParagraphStyle(header, 1);
    doc.insertText(header, QStringLiteral("××市第一人民医院"), hospital);
    header.insertBlock();
    doc.insertText(header, QStringLiteral("住院号：2026001234    科室：心内科    床号：12"), small);
    doc.insertHorizontalLine(header);

    QTextCursor footer(doc.area(EditorArea::Footer));
    doc.applyParagraphStyle(footer, 1);
    doc.insertText(footer, QStringLiteral("医师签名："), small);
    doc.insertText(footer, QStringLiteral("李医生"), 1, QStringLiteral("easyelement|医师签名|"));

    QTextCursor c(doc.area(EditorArea::Body));
    doc.applyParagraphStyle(c, 1);
    doc.insertText(c, QStringLiteral("入 院 记 录"), title);
    c.insertBlock();
    doc.applyParagraphStyle(c, 0);

    QTextTable *table = doc.insertTable(c, 4, 4);
    cell(doc, table, 0, 0, QStringLiteral("姓名："), QStringLiteral("张三"), QStringLiteral("easyelement|姓名|姓名"));
    cell(doc, table, 0, 1, QStringLiteral("性别："), QStringLiteral("男"), QStringLiteral("easyelement|性别|性别"));
    cell(doc, table, 0, 2, QStringLiteral("年龄："), QStringLiteral("58岁"), QStringLiteral("easyelement|年龄|年龄"));
    cell(doc, table, 0, 3, QStringLiteral("婚姻："), QStringLiteral("已婚"), QStringLiteral("easyelement|婚姻|"));
    cell(doc, table, 1, 0, QStringLiteral("职业："), QStringLiteral("退休工人"), QStringLiteral("easyelement|职业|"));
    cell(doc, table, 1, 1, QStringLiteral("民族："), QStringLiteral("汉族"), QStringLiteral("easyelement|民族|"));
    cell(doc, table, 1, 2, QStringLiteral("入院日期："), QStringLiteral("2026-12-18"), QStringLiteral("easyelement|入院日期|入院日期"));
    table->mergeCells(2, 0, 1, 4);
    cell(doc, table, 2, 0, QStringLiteral("住址："), QStringLiteral("××市××区人民路 88 号"), QStringLiteral("easyelement|住址|"));
    table->mergeCells(3, 0, 1, 2);
    cell(doc, table, 3, 0, QStringLiteral("病史陈述者："), QStringLiteral("患者本人"), QStringLiteral("easyelement|陈述者|"));
    QTextCursor check = table->cellAt(3, 2).firstCursorPosition();
    doc.insertText(check, QStringLiteral("可靠 "), 0);
    doc.insertCheckBox(check, true);
    doc.insertText(check, QStringLiteral("  不可靠 "), 0);
    doc.insertCheckBox(check, false);
    table->mergeCells(3, 2, 1, 2);

    c.movePosition(QTextCursor::End);
    ParagraphStyle body = doc.styles()->paragraphStyle(0);
    body.lineSpacingPercent = 135;
    body.spaceAfter = 3;
    doc.applyParagraphStyle(c, doc.styles()->findOrAppendParagraphStyle(body));
    auto section = [&](const QString &name, const QString &text) {
        c.insertBlock();
        doc.insertText(c, name, heading);
        doc.insertText(c, text, 0);
    };
    doc.insertText(c, QStringLiteral("主诉："), heading);
    doc.insertText(c, QStringLiteral("反复胸闷、胸痛 3 年，加重 2 天。"), 0);
    section(QStringLiteral("现病史："),
            QStringLiteral("患者 3 年前无明显诱因出现胸闷、胸痛，位于胸骨后，呈压榨样，每次持续 3～5 分钟，"
                           "休息或含服硝酸甘油后可缓解。2 天前劳累后上述症状加重，发作频繁，持续时间延长，"
                           "伴出汗、乏力，无恶心、呕吐，无咳嗽、咳痰，为进一步诊治来我院就诊，门诊以"));
    doc.insertText(c, QStringLiteral("冠状动脉粥样硬化性心脏病"), 1, QStringLiteral("easyelement|诊断|"));
    doc.insertText(c, QStringLiteral("收入院。患者自发病以来，精神、饮食、睡眠尚可，大小便正常，体重无明显变化。"), 0);
    section(QStringLiteral("既往史："),
            QStringLiteral("高血压病史 10 年，最高血压 170/100 mmHg，规律服用苯磺酸氨氯地平片 5 mg 每日一次，"
                           "血压控制尚可。否认糖尿病病史，否认肝炎、结核等传染病史，否认手术、外伤及输血史，"
                           "否认药物及食物过敏史，预防接种史随当地。"));
    section(QStringLiteral("个人史："),
            QStringLiteral("生于原籍，久居本地，无疫区居住史。吸烟 30 年，每日约 20 支，未戒烟；偶有饮酒。"));
    section(QStringLiteral("婚育史："), QStringLiteral("25 岁结婚，育有 1 子 1 女，配偶及子女体健。"));
    section(QStringLiteral("家族史："), QStringLiteral("父亲患高血压病，母亲体健，否认家族遗传病史。"));
    section(QStringLiteral("体格检查："),
            QStringLiteral("T 36.5 ℃，P 82 次/分，R 18 次/分，BP 150/90 mmHg。神志清楚，精神可，"
                           "发育正常，营养中等，自主体位，查体合作。全身皮肤黏膜无黄染，浅表淋巴结未触及肿大。"
                           "双肺呼吸音清，未闻及干湿性啰音。心率 82 次/分，律齐，各瓣膜听诊区未闻及病理性杂音。"
                           "腹平软，无压痛及反跳痛，肝脾肋下未触及。双下肢无水肿。"));
    for (int day = 1; day <= 18; ++day)
        section(QStringLiteral("病程记录（第 %1 天）：").arg(day),
                QStringLiteral("患者今日胸闷症状较前减轻，无胸痛发作，夜间睡眠可。查体：BP 138/86 mmHg，"
                               "心率 76 次/分，律齐，双肺未闻及啰音，双下肢无水肿。继续目前抗血小板、调脂、"
                               "降压及改善心肌供血治疗，密切观察病情变化，监测血压、心率及心电图。"));
    section(QStringLiteral("初步诊断："), QString());
    doc.insertText(c, QStringLiteral("1. 冠状动脉粥样硬化性心脏病 不稳定型心绞痛  2. 高血压病 2 级（很高危）"), 1,
                   QStringLiteral("easyelement|初步诊断|"));
    doc.setModified(false);
}
