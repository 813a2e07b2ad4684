// Text in fixed-width fields: what goes into the bytes, and what a reader gets back, including
// fields written by a Shift-JIS system.

#include "platform/files/ShiftJis.h"

#include <gtest/gtest.h>

using namespace porukano::platform;

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

QString Read(const QByteArray& field) {
    return FromField(field.constData(), int(field.size()));
}

TEST(ShiftJisField, FieldsFromAShiftJisSystemReadBack) {
    const struct {
        const char* hex;  // the field as a Shift-JIS system wrote it, blanks included
        QString text;
    } table[] = {
        {"95f18d908f912e444f43202020", QStringLiteral("報告書.DOC")},
        {"b1b2b32e545854", QStringLiteral("ｱｲｳ.TXT")},  // half-width katakana, one byte each
        {"8b638e96985e81698dc58f49816a2e545854", QStringLiteral("議事録（最終）.TXT")},
        {"87408754fbfc", QStringLiteral("①Ⅰ髙")},          // the code page's own additions
        {"2020524541444d45", QStringLiteral("  README")},  // leading blanks are kept
    };
    for (const auto& row : table) {
        EXPECT_EQ(Read(Hex(row.hex)), row.text) << row.hex;
    }
}

TEST(ShiftJisField, BytesThatStartNoCharacterReadAsReplacement) {
    const struct {
        const char* hex;
        QString text;
    } table[] = {
        {"41fd42", QStringLiteral("A\uFFFDB")},
        {"418020", QStringLiteral("A\uFFFD")},
        {"95f18d", QStringLiteral("報\uFFFD")},  // a lead byte cut off by the field's end
        {"812041", QStringLiteral("\uFFFD A")},  // a lead byte without its second byte
    };
    for (const auto& row : table) {
        EXPECT_EQ(Read(Hex(row.hex)), row.text) << row.hex;
    }
}

TEST(ShiftJisField, TextIsCutOnACharacterBoundaryAndFilledWithBlanks) {
    const struct {
        QString text;
        int width;
        const char* hex;  // the whole field
        QString back;     // what a reader gets
    } table[] = {
        {QStringLiteral("REPORT.DOC"), 12, "5245504f52542e444f432020",
         QStringLiteral("REPORT.DOC")},
        {QStringLiteral("報告書.DOC"), 10, "95f18d908f912e444f43", QStringLiteral("報告書.DOC")},
        {QStringLiteral("報告書.DOC"), 5, "95f18d9020", QStringLiteral("報告")},
        {QStringLiteral("A報告"), 4, "4195f120", QStringLiteral("A報")},
        {QStringLiteral("報"), 1, "20", QString()},
        {QString(), 3, "202020", QString()},
        {QStringLiteral("TRAIL  "), 8, "545241494c202020", QStringLiteral("TRAIL")},
        // Shift-JIS cannot hold these: UTF-8, cut between sequences.
        {QStringLiteral("café"), 5, "636166c3a9", QStringLiteral("café")},
        {QStringLiteral("café"), 4, "63616620", QStringLiteral("caf")},
        {QStringLiteral("報é"), 4, "e5a0b120", QStringLiteral("報")},
        {QStringLiteral("😀a"), 5, "f09f988061", QStringLiteral("😀a")},
        {QStringLiteral("😀a"), 3, "202020", QString()},
        // The yen sign would come back as a backslash, a path separator.
        {QStringLiteral("¥100"), 8, "c2a5313030202020", QStringLiteral("¥100")},
        // Shift-JIS "ﾃｽ" is the valid UTF-8 "ý": it would read back as another name.
        {QStringLiteral("ﾃｽ"), 6, "efbe83efbdbd", QStringLiteral("ﾃｽ")},
    };
    for (const auto& row : table) {
        const QByteArray field = ToField(row.text, row.width);
        EXPECT_EQ(field.toHex(), Hex(row.hex).toHex()) << row.text.toStdString();
        EXPECT_EQ(Read(field), row.back) << row.text.toStdString();
    }
}

TEST(ShiftJisField, EveryWidthTakesAsManyWholeCharactersAsFit) {
    const QString text = QStringLiteral("aｱ報告書xあいう");
    for (int width = 1; width <= 16; ++width) {
        const QByteArray field = ToField(text, width);
        const QString back = Read(field);
        ASSERT_EQ(field.size(), width);
        ASSERT_TRUE(text.startsWith(back)) << width;
        const QByteArray kept = ToShiftJis(back);
        EXPECT_EQ(field, kept + QByteArray(width - kept.size(), ' ')) << width;
        if (back.size() < text.size()) {
            EXPECT_GT(ToShiftJis(text.left(back.size() + 1)).size(), width) << width;
        }
    }
}

TEST(ShiftJisText, WhatTheCodePageHolds) {
    const struct {
        QString text;
        bool fits;
        const char* hex;  // ToShiftJis
    } table[] = {
        {QStringLiteral("abc\\~"), true, "6162635c7e"},
        {QStringLiteral("報告書"), true, "95f18d908f91"},
        {QStringLiteral("ｱ"), true, "b1"},
        {QStringLiteral("café"), false, "6361663f"},
        {QStringLiteral("¥"), false, "3f"},
        {QStringLiteral("〜"), false, "3f"},  // the wave dash comes back as a full-width tilde
        {QStringLiteral("😀"), false, "3f"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(FitsShiftJis(row.text), row.fits) << row.text.toStdString();
        EXPECT_EQ(ToShiftJis(row.text).toHex(), Hex(row.hex).toHex()) << row.text.toStdString();
        if (row.fits) {
            EXPECT_EQ(FromShiftJis(ToShiftJis(row.text)), row.text);
        }
    }
}

}  // namespace
