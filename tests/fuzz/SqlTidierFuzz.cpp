// The SQL tidier's statement reader. The pieces cover the text in order without gaps or overlaps (the
// QString and the byte reading agree on ASCII text); the "?" markers counted are exactly the "?"
// characters outside quoted pieces and comments; a statement holding DROP, RECREATE or ALTER outside
// quotes and comments, or UPDATE/DELETE without any word that can bound or excuse it, or a quote or
// comment left open, is never run without the question; comments added between pieces change no
// judgement; squeezing keeps every quoted piece byte for byte and changes no judgement either.
#include "FuzzCheck.h"

#include "core/SqlLexer.h"
#include "sqlpanel/SqlPanelTexts.h"
#include "sqlpanel/SqlSqueeze.h"
#include "sqlpanel/SqlStatement.h"

#include <QSet>

#include <cstdint>
#include <string_view>

using fuzzcheck::show;
using sql_lex::Kind;

namespace {

template <typename Text>
void checkCover(const std::vector<sql_lex::Token>& tokens, qsizetype size, const Text& text)
{
    qsizetype at = 0;
    for (const sql_lex::Token& t : tokens) {
        FUZZ_CHECK(t.begin == at && t.end > t.begin, show(text));
        at = t.end;
    }
    FUZZ_CHECK(at == size, show(text));
}

QStringList quotedPieces(const QString& sql)
{
    QStringList out;
    for (const sql_lex::Token& t : sql_lex::Tokenize(sql))
        if (sql_lex::IsQuoted(t.kind))
            out << sql.mid(t.begin, t.end - t.begin);
    return out;
}

bool sameJudgement(const sql_text::StatementShape& a, const sql_text::StatementShape& b)
{
    return a.dangers == b.dangers && a.returnsRows == b.returnsRows && a.parameters == b.parameters
        && a.changesStructure == b.changesStructure && a.rowCountKnown == b.rowCountKnown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString sql = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size));

    const std::vector<sql_lex::Token> tokens = sql_lex::Tokenize(sql);
    checkCover(tokens, sql.size(), sql);
    const std::vector<sql_lex::Token> byteTokens = sql_lex::Tokenize(bytes);
    checkCover(byteTokens, static_cast<qsizetype>(size), QByteArray(bytes.data(), static_cast<qsizetype>(size)));
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        FUZZ_CHECK(tokens.size() == byteTokens.size(), show(sql));
        for (size_t i = 0; i < tokens.size(); ++i)
            FUZZ_CHECK(tokens[i].kind == byteTokens[i].kind && tokens[i].end == byteTokens[i].end, show(sql));
    }

    int questionMarks = 0;
    bool leftOpen = false;
    QSet<QString> words;
    for (const sql_lex::Token& t : tokens) {
        leftOpen = leftOpen || t.unterminated;
        if (sql_lex::IsQuoted(t.kind) || sql_lex::IsComment(t.kind))
            continue;
        const QStringView piece = QStringView(sql).mid(t.begin, t.end - t.begin);
        questionMarks += static_cast<int>(piece.count(QLatin1Char('?')));
        if (t.kind == Kind::Word)
            words << piece.toString().toUpper();
    }

    const sql_text::StatementShape shape = sql_text::Classify(sql);
    FUZZ_CHECK(shape.parameters == questionMarks, show(sql) + " counts " + show(shape.parameters));
    if (leftOpen)
        FUZZ_CHECK(shape.dangers.contains(sqlpanel_text::leftOpen()), show(sql));
    for (const char* w : {"DROP", "RECREATE", "ALTER"})
        if (words.contains(QLatin1String(w)))
            FUZZ_CHECK(!shape.dangers.isEmpty(), show(sql) + " holds " + w);
    if (words.contains(QStringLiteral("UPDATE")) || words.contains(QStringLiteral("DELETE"))) {
        bool excused = false;
        for (const char* w : {"WHERE", "OR", "FOR", "ON", "BEFORE", "AFTER", "GRANT", "REVOKE"})
            excused = excused || words.contains(QLatin1String(w));
        if (!excused)
            FUZZ_CHECK(!shape.dangers.isEmpty(), show(sql) + " runs without a question");
    }

    // A comment between any two pieces is nothing to the server, and nothing to the judgement.
    QString commented;
    for (const sql_lex::Token& t : tokens) {
        const QStringView piece = QStringView(sql).mid(t.begin, t.end - t.begin);
        commented += piece;
        if (t.kind == Kind::Blank) {
            commented += QStringLiteral("/* WHERE ? */");
            commented += piece;
        }
    }
    FUZZ_CHECK(sameJudgement(sql_text::Classify(commented), shape), show(sql) + " / " + show(commented));

    const QString squeezed = sql_text::Squeeze(sql);
    FUZZ_CHECK(quotedPieces(squeezed) == quotedPieces(sql), show(sql) + " squeezes to " + show(squeezed));
    FUZZ_CHECK(sameJudgement(sql_text::Classify(squeezed), shape), show(sql) + " squeezes to " + show(squeezed));
    return 0;
}
