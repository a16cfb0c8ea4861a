// Tables and indexes: data types, columns and constraints, CREATE/ALTER TABLE and INDEX,
// TRUNCATE, RENAME, COMMENT, ANALYZE and clusters.

#include "engine/sql/ParserImpl.h"

namespace engine::parsing {

int Parser::takeInteger(int code)
{
    const Token t = peek();
    if (t.type != TokenType::Number)
        fail(code);
    bool ok = false;
    const int value = m_lexer.numberText(t).toInt(&ok);
    if (!ok)
        fail(code);
    take();
    return value;
}

QString Parser::takeSignedNumber(int code)
{
    const Token first = peek();
    if (isOp(TokenOp::Minus) || isOp(TokenOp::Plus))
        take();
    if (peek().type != TokenType::Number)
        fail(code);
    take();
    QString text = slice(first.offset, m_prevEnd);
    text.remove(u' ');
    if (text.startsWith(u'+'))
        text.remove(0, 1);
    return text;
}

DataType Parser::parseDataType()
{
    DataType d;
    const Token t = peek();
    d.offset = t.offset;
    if (t.type != TokenType::Identifier && t.type != TokenType::QuotedIdentifier)
        fail(902);
    take();
    const QString word = m_lexer.identifier(t);
    auto lengthWithSemantics = [&](bool required) {
        if (!isOp(TokenOp::LParen)) {
            if (required)
                fail(906);
            return;
        }
        take();
        d.length = takeInteger(910);
        if (acceptKw(K_CHAR))
            d.charSemantics = d.semanticsGiven = true;
        else
            d.semanticsGiven = acceptWord("BYTE");
        expectOp(TokenOp::RParen, 907);
    };
    auto optionalLength = [&]() {
        if (acceptOp(TokenOp::LParen)) {
            d.length = takeInteger(910);
            expectOp(TokenOp::RParen, 907);
        }
    };
    if (t.type == TokenType::QuotedIdentifier) {
        d.name = word;
    } else if (word == QLatin1String("NUMBER") || word == QLatin1String("NUMERIC") ||
               word == QLatin1String("DECIMAL") || word == QLatin1String("DEC")) {
        d.name = word == QLatin1String("NUMBER") ? word : QStringLiteral("NUMBER");
        if (word != QLatin1String("NUMBER") && !isOp(TokenOp::LParen))
            d.scale = 0; // ANSI DECIMAL without precision is an integer type
        if (acceptOp(TokenOp::LParen)) {
            if (!acceptOp(TokenOp::Star))
                d.precision = takeInteger(1727);
            if (acceptOp(TokenOp::Comma)) {
                const QString s = takeSignedNumber(1728);
                bool ok = false;
                d.scale = s.toInt(&ok);
                if (!ok)
                    failAt(1728, t.offset);
                d.scaleGiven = true;
            } else if (word != QLatin1String("NUMBER")) {
                d.scale = 0;
            }
            expectOp(TokenOp::RParen, 907);
        }
    } else if (word == QLatin1String("INTEGER") || word == QLatin1String("INT") ||
               word == QLatin1String("SMALLINT")) {
        d.name = QStringLiteral("INTEGER");
        d.scale = 0;
    } else if (word == QLatin1String("FLOAT")) {
        d.name = word;
        optionalLength();
    } else if (word == QLatin1String("REAL")) {
        d.name = QStringLiteral("FLOAT");
        d.length = 63;
    } else if (word == QLatin1String("DOUBLE")) {
        expectWord("PRECISION", 902);
        d.name = QStringLiteral("FLOAT");
        d.length = 126;
    } else if (word == QLatin1String("CHAR") || word == QLatin1String("CHARACTER")) {
        if (acceptWord("VARYING")) {
            d.name = QStringLiteral("VARCHAR2");
            lengthWithSemantics(true);
        } else {
            d.name = QStringLiteral("CHAR");
            lengthWithSemantics(false);
        }
    } else if (word == QLatin1String("VARCHAR2") || word == QLatin1String("VARCHAR")) {
        d.name = QStringLiteral("VARCHAR2"); // the dictionary knows VARCHAR as VARCHAR2
        lengthWithSemantics(true);
    } else if (word == QLatin1String("NCHAR")) {
        if (acceptWord("VARYING")) {
            d.name = QStringLiteral("NVARCHAR2");
            lengthWithSemantics(true);
        } else {
            d.name = word;
            optionalLength();
        }
    } else if (word == QLatin1String("NVARCHAR2")) {
        d.name = word;
        lengthWithSemantics(true);
    } else if (word == QLatin1String("NATIONAL")) {
        if (!acceptKw(K_CHAR) && !acceptWord("CHARACTER"))
            fail(902);
        if (acceptWord("VARYING")) {
            d.name = QStringLiteral("NVARCHAR2");
            lengthWithSemantics(true);
        } else {
            d.name = QStringLiteral("NCHAR");
            optionalLength();
        }
    } else if (word == QLatin1String("RAW")) {
        d.name = word;
        if (!isOp(TokenOp::LParen))
            fail(906);
        optionalLength();
    } else if (word == QLatin1String("LONG")) {
        d.name = acceptKw(K_RAW) ? QStringLiteral("LONG RAW") : QStringLiteral("LONG");
    } else if (word == QLatin1String("TIMESTAMP")) {
        d.name = word;
        if (acceptOp(TokenOp::LParen)) {
            d.fraction = takeInteger(907);
            expectOp(TokenOp::RParen, 907);
        }
        if (acceptKw(K_WITH)) {
            const bool local = acceptWord("LOCAL");
            expectWord("TIME", 905);
            expectWord("ZONE", 905);
            d.name = local ? QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE")
                           : QStringLiteral("TIMESTAMP WITH TIME ZONE");
        }
    } else if (word == QLatin1String("INTERVAL")) {
        if (acceptWord("YEAR")) {
            if (acceptOp(TokenOp::LParen)) {
                d.precision = takeInteger(907);
                expectOp(TokenOp::RParen, 907);
            }
            expectKw(K_TO);
            expectWord("MONTH");
            d.name = QStringLiteral("INTERVAL YEAR TO MONTH");
        } else if (acceptWord("DAY")) {
            if (acceptOp(TokenOp::LParen)) {
                d.precision = takeInteger(907);
                expectOp(TokenOp::RParen, 907);
            }
            expectKw(K_TO);
            expectWord("SECOND");
            if (acceptOp(TokenOp::LParen)) {
                d.fraction = takeInteger(907);
                expectOp(TokenOp::RParen, 907);
            }
            d.name = QStringLiteral("INTERVAL DAY TO SECOND");
        } else {
            fail(902);
        }
    } else if (word == QLatin1String("UROWID")) {
        d.name = word;
        optionalLength();
    } else if (word == QLatin1String("DATE") || word == QLatin1String("CLOB") ||
               word == QLatin1String("NCLOB") || word == QLatin1String("BLOB") ||
               word == QLatin1String("BFILE") || word == QLatin1String("ROWID") ||
               word == QLatin1String("BINARY_FLOAT") || word == QLatin1String("BINARY_DOUBLE") ||
               word == QLatin1String("XMLTYPE") || word == QLatin1String("MLSLABEL")) {
        d.name = word;
    } else if (isReservedKeyword(Keyword(t.code))) {
        failAt(902, t.offset);
    } else if (word == QLatin1String("REF") && isIdent()) {
        // REF [schema.]type: a reference to rows of an object table
        d.name = QStringLiteral("REF ") + takeName(902).text;
        while (acceptOp(TokenOp::Dot))
            d.name += u'.' + takeName(902).text;
    } else {
        // a user-defined type, possibly schema-qualified; the executor decides
        d.name = word;
        while (acceptOp(TokenOp::Dot))
            d.name += u'.' + takeName(902).text;
        if (isOp(TokenOp::LParen))
            failAt(902, t.offset);
    }
    d.text = slice(t.offset, m_prevEnd);
    return d;
}

bool Parser::isConstraintStart(bool inlineConstraint)
{
    if (isKw(K_CONSTRAINT) || isKw(K_PRIMARY) || isKw(K_UNIQUE) || isKw(K_CHECK))
        return true;
    if (inlineConstraint)
        return isKw(K_NULL) || (isKw(K_NOT) && isKw(K_NULL, 1)) || isKw(K_REFERENCES);
    return isKw(K_FOREIGN);
}

void Parser::parseReferences(ConstraintDef &c)
{
    expectKw(K_REFERENCES);
    c.refTable = takeQualifiedName(903, 2, false);
    if (isOp(TokenOp::LParen))
        c.refColumns = parseNameList(904);
    if (isKw(K_ON) && isKw(K_DELETE, 1)) {
        take();
        take();
        if (acceptKw(K_CASCADE)) {
            c.onDelete = QStringLiteral("CASCADE");
        } else if (acceptKw(K_SET)) {
            expectKw(K_NULL);
            c.onDelete = QStringLiteral("SET NULL");
        } else {
            fail(905);
        }
    }
}

ConstraintDef Parser::parseConstraint(bool inlineConstraint)
{
    ConstraintDef c;
    c.offset = peek().offset;
    if (acceptKw(K_CONSTRAINT))
        c.name = takeName(904);
    if (inlineConstraint && isKw(K_NOT) && isKw(K_NULL, 1)) {
        take();
        take();
        c.type = ConstraintDef::Type::NotNull;
    } else if (inlineConstraint && acceptKw(K_NULL)) {
        c.type = ConstraintDef::Type::Null;
    } else if (acceptKw(K_PRIMARY)) {
        expectKw(K_KEY);
        c.type = ConstraintDef::Type::PrimaryKey;
        if (!inlineConstraint)
            c.columns = parseNameList(904);
    } else if (acceptKw(K_UNIQUE)) {
        c.type = ConstraintDef::Type::Unique;
        if (!inlineConstraint)
            c.columns = parseNameList(904);
    } else if (acceptKw(K_CHECK)) {
        c.type = ConstraintDef::Type::Check;
        expectOp(TokenOp::LParen, 906);
        const int start = peek().offset;
        c.check = parseCondition();
        c.checkText = slice(start, m_prevEnd);
        expectOp(TokenOp::RParen, 907);
    } else if (inlineConstraint && isKw(K_REFERENCES)) {
        c.type = ConstraintDef::Type::ForeignKey;
        parseReferences(c);
    } else if (!inlineConstraint && acceptKw(K_FOREIGN)) {
        expectKw(K_KEY);
        c.type = ConstraintDef::Type::ForeignKey;
        c.columns = parseNameList(904);
        parseReferences(c);
    } else {
        fail(905);
    }
    parseConstraintState(c);
    return c;
}

void Parser::parseConstraintState(ConstraintDef &c)
{
    for (;;) {
        if (isKw(K_NOT) && isKw(K_DEFERRABLE, 1)) {
            take();
            take();
            c.deferrable = false;
        } else if (acceptKw(K_DEFERRABLE)) {
            c.deferrable = true;
        } else if (acceptKw(K_INITIALLY)) {
            if (acceptKw(K_DEFERRED))
                c.initiallyDeferred = true;
            else if (acceptKw(K_IMMEDIATE))
                c.initiallyDeferred = false;
            else
                fail(905);
        } else if (acceptKw(K_RELY)) {
            c.rely = true;
        } else if (acceptKw(K_NORELY)) {
            c.rely = false;
        } else if ((isKw(K_ENABLE) || isKw(K_DISABLE)) &&
                   (isKw(K_CONSTRAINT, 1) || isKw(K_PRIMARY, 1) || isKw(K_UNIQUE, 1) || isKw(K_ALL, 1) ||
                    isWord("TABLE", 1))) {
            return; // the next clause of an ALTER TABLE
        } else if (acceptKw(K_ENABLE)) {
            c.disabled = false;
        } else if (acceptKw(K_DISABLE)) {
            c.disabled = true;
        } else if (acceptKw(K_VALIDATE)) {
            c.noValidate = false;
            c.validate = true;
        } else if (acceptKw(K_NOVALIDATE)) {
            c.noValidate = true;
        } else if (isWord("EXCEPTIONS") && isKw(K_INTO, 1)) {
            take();
            take();
            takeQualifiedName(903);
        } else if (isKw(K_USING) && isKw(K_INDEX, 1)) {
            take();
            take();
            const int start = peek().offset;
            if (isOp(TokenOp::LParen)) {
                skipBalanced();
            } else if (isIdent() &&
                       !isWordIn({"TABLESPACE", "PCTFREE",   "PCTUSED",   "INITRANS",   "MAXTRANS",
                                  "STORAGE",    "LOGGING",   "NOLOGGING", "COMPUTE",    "NOCOMPRESS",
                                  "LOCAL",      "GLOBAL",    "SORT",      "NOSORT",     "REVERSE",
                                  "VISIBLE",    "INVISIBLE", "PARALLEL",  "NOPARALLEL", "ONLINE"})) {
                c.usingIndex = takeQualifiedName(904, 2, false);
            }
            for (;;) {
                if (isWordIn({"TABLESPACE"})) {
                    take();
                    takeName(904);
                } else if (isWordIn({"PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS"})) {
                    take();
                    takeInteger(922);
                } else if (isKw(K_COMPRESS) || isWordIn({"PARALLEL"})) {
                    take();
                    if (peek().type == TokenType::Number)
                        take();
                } else if (isWordIn({"STORAGE", "LOCAL"})) {
                    take();
                    if (isOp(TokenOp::LParen))
                        skipBalanced();
                } else if (isWord("COMPUTE")) {
                    take();
                    expectWord("STATISTICS");
                } else if (isKw(K_NOCOMPRESS) || isKw(K_REVERSE) || isKw(K_ONLINE) ||
                           isWordIn({"LOGGING", "NOLOGGING", "SORT", "NOSORT", "VISIBLE", "INVISIBLE",
                                     "NOPARALLEL"})) {
                    take();
                } else {
                    break;
                }
            }
            c.usingIndexText = slice(start, m_prevEnd);
        } else {
            return;
        }
    }
}

// AS (expr) [VIRTUAL] after the column's name and type.
void Parser::parseVirtualColumn(ColumnDef &col)
{
    expectKw(K_AS);
    expectOp(TokenOp::LParen, 906);
    const int start = peek().offset;
    col.virtualExpr = parseExpr();
    col.virtualText = slice(start, m_prevEnd);
    expectOp(TokenOp::RParen, 907);
    acceptWord("VIRTUAL");
}

ColumnDef Parser::parseColumnDef(bool typeRequired)
{
    ColumnDef col;
    col.offset = peek().offset;
    col.name = takeName(904);
    const bool hasType =
        !(isOp(TokenOp::Comma) || isOp(TokenOp::RParen) || isEnd() || isKw(K_DEFAULT) || isKw(K_GENERATED) ||
          (isKw(K_AS) && isOp(TokenOp::LParen, 1)) || isConstraintStart(true));
    if (hasType)
        col.type = parseDataType();
    else if (typeRequired && !(isKw(K_AS) && isOp(TokenOp::LParen, 1)) && !isKw(K_GENERATED))
        fail(902); // a virtual column may take its type from its expression
    for (;;) {
        if (isWord("SORT")) {
            take();
        } else if (isKw(K_DEFAULT)) {
            take();
            if (isKw(K_ON) && isKw(K_NULL, 1))
                unsupported(QStringLiteral("DEFAULT ON NULL"), peek().offset);
            const int start = peek().offset;
            col.defaultExpr = parseExpr();
            // Kept as written up to the next clause: the blanks and line breaks that follow
            // the expression are part of DATA_DEFAULT.
            col.defaultText = slice(start, isEnd() ? m_prevEnd : peek().offset);
        } else if (isKw(K_GENERATED)) {
            take();
            // identity columns
            int identity = 1;
            if (acceptKw(K_BY)) {
                expectKw(K_DEFAULT);
                identity = 2;
                if (acceptKw(K_ON)) {
                    expectKw(K_NULL);
                    identity = 3;
                }
            } else {
                acceptKw(K_ALWAYS);
            }
            if (isKw(K_AS) && isOp(TokenOp::LParen, 1)) {
                if (identity != 1)
                    fail(905);
                parseVirtualColumn(col);
                continue;
            }
            expectKw(K_AS);
            if (!acceptWord("IDENTITY"))
                fail(905);
            if (isOp(TokenOp::LParen)) {
                const int start = peek().offset;
                skipBalanced();
                col.identityOptions = slice(start, m_prevEnd);
            }
            col.identity = identity;
        } else if (isKw(K_AS) && isOp(TokenOp::LParen, 1)) {
            parseVirtualColumn(col);
        } else if (isWord("ENCRYPT")) {
            unsupported(QStringLiteral("column encryption"), peek().offset);
        } else if (isWord("SCOPE") && isKw(K_IS, 1)) {
            take();
            take();
            col.scope = takeQualifiedName(903, 2, false);
        } else if (isConstraintStart(true)) {
            col.constraints.push_back(parseConstraint(true));
        } else {
            return col;
        }
    }
}

void Parser::parseRelationalProperties(std::vector<ColumnDef> &columns,
                                       std::vector<ConstraintDef> &constraints, bool typeRequired)
{
    expectOp(TokenOp::LParen, 906);
    do {
        if (isConstraintStart(false))
            constraints.push_back(parseConstraint(false));
        else if (isWord("SUPPLEMENTAL"))
            unsupported(QStringLiteral("supplemental logging"), peek().offset);
        else
            columns.push_back(parseColumnDef(typeRequired));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
}

void Parser::skipBalanced()
{
    expectOp(TokenOp::LParen, 906);
    int depth = 1;
    while (depth > 0) {
        const Token t = take();
        if (t.type == TokenType::End)
            failAt(907, t.offset);
        if (t.type == TokenType::Operator) {
            if (TokenOp(t.code) == TokenOp::LParen)
                ++depth;
            else if (TokenOp(t.code) == TokenOp::RParen)
                --depth;
        }
    }
}

QString Parser::skipClause(std::initializer_list<const char *> starters)
{
    const int start = take().offset;
    for (;;) {
        if (isEnd() || isAsQuery() || (isKw(K_ON) && isKw(K_COMMIT, 1)) || isOp(TokenOp::Comma) ||
            isOp(TokenOp::RParen))
            break;
        if (isOp(TokenOp::LParen)) {
            skipBalanced();
            continue;
        }
        if (isWordIn(starters))
            break;
        take();
    }
    return slice(start, m_prevEnd);
}

StatementPtr Parser::parseCreateTable(int offset, bool globalTemporary)
{
    auto st = std::make_shared<CreateTableStatement>();
    st->offset = offset;
    st->globalTemporary = globalTemporary;
    st->name = takeQualifiedName(903, 2, false);
    if (acceptKw(K_OF)) {
        // An object table: its columns are the type's attributes; the list holds their constraints.
        st->ofType = takeQualifiedName(902, 2, false);
        if (isOp(TokenOp::LParen))
            parseRelationalProperties(st->columns, st->constraints, false);
        for (const ColumnDef &c : st->columns)
            if (!c.type.name.isEmpty())
                failAt(922, c.type.offset);
    } else if (isOp(TokenOp::LParen)) {
        parseRelationalProperties(st->columns, st->constraints, false);
    }
    static const std::initializer_list<const char *> starters = {
        "TABLESPACE",   "PCTFREE",         "PCTUSED",           "INITRANS",   "MAXTRANS",
        "STORAGE",      "LOGGING",         "NOLOGGING",         "COMPRESS",   "NOCOMPRESS",
        "CACHE",        "NOCACHE",         "PARALLEL",          "NOPARALLEL", "MONITORING",
        "NOMONITORING", "ROWDEPENDENCIES", "NOROWDEPENDENCIES", "ENABLE",     "DISABLE",
        "SEGMENT",      "ORGANIZATION",    "PARTITION",         "LOB",        "OVERFLOW",
        "INCLUDING",    "PCTTHRESHOLD",    "RESULT_CACHE",      "FLASHBACK",  "COLUMN",
        "NESTED",       "VARRAY",          "XMLTYPE",           "MAPPING",    "NOMAPPING",
        "ROW",          "COMPUTE",         "INMEMORY",          "NO",         "FILESYSTEM_LIKE_LOGGING",
        "ILM",          "CLUSTER",         "SUPPLEMENTAL"};
    while (!isEnd()) {
        const Token t = peek();
        if (isKw(K_AS)) {
            take();
            if (!isQueryStart() && !isParenthesisedQuery())
                fail(928);
            st->asQuery = parseQuery();
            break;
        }
        if (isKw(K_ON) && isKw(K_COMMIT, 1)) {
            take();
            take();
            if (acceptKw(K_PRESERVE))
                st->onCommitPreserveRows = true;
            else
                expectKw(K_DELETE);
            expectKw(K_ROWS);
            continue;
        }
        if (isKw(K_TABLESPACE)) {
            take();
            st->tablespace = takeName(2216);
            continue;
        }
        if (isKw(K_ORGANIZATION)) {
            if (isWord("EXTERNAL", 1))
                unsupported(QStringLiteral("external table"), t.offset);
            if (isKw(K_INDEX, 1)) {
                take();
                take();
                st->organizationIndex = true;
                continue;
            }
            if (isWord("HEAP", 1)) {
                take();
                take();
                continue;
            }
            failAt(922, peek(1).offset);
        }
        if (acceptKw(K_CLUSTER)) {
            st->cluster = takeQualifiedName(903, 2, false);
            st->clusterColumns = parseNameList(904);
            continue;
        }
        if (isWord("NESTED") && isKw(K_TABLE, 1)) {
            st->nestedTables.push_back(parseNestedTableClause());
            continue;
        }
        if (!isWordIn(starters))
            fail(922);
        st->ignoredClauses << skipClause(starters);
        if (isOp(TokenOp::Comma) || isOp(TokenOp::RParen))
            unexpected();
    }
    if (st->columns.empty() && !st->asQuery && st->ofType.parts.empty())
        failAt(906, st->name.offset);
    for (const ColumnDef &c : st->columns)
        if (c.type.name.isEmpty() && !c.virtualExpr && !st->asQuery && st->ofType.parts.empty())
            failAt(902, c.offset);
    expectEnd();
    return st;
}

NestedTableClause Parser::parseNestedTableClause()
{
    take(); // NESTED
    take(); // TABLE
    NestedTableClause n;
    n.column = takeName(904);
    // [NOT] SUBSTITUTABLE AT ALL LEVELS: the element's substitutability, not recorded
    if (acceptKw(K_NOT) || isWord("SUBSTITUTABLE")) {
        expectWord("SUBSTITUTABLE");
        expectWord("AT", 905);
        expectWord("ALL", 905);
        expectWord("LEVELS", 905);
    }
    expectWord("STORE", 905);
    expectKw(K_AS);
    n.storage = takeName(903);
    if (isOp(TokenOp::LParen)) {
        skipBalanced();
        n.userSpecified = true;
    }
    if (acceptWord("RETURN")) {
        acceptKw(K_AS);
        if (acceptWord("LOCATOR"))
            n.locator = true;
        else
            expectWord("VALUE", 905);
    }
    return n;
}

StatementPtr Parser::parseCreateIndex(int offset, bool unique, bool bitmap)
{
    auto st = std::make_shared<CreateIndexStatement>();
    st->offset = offset;
    st->unique = unique;
    st->bitmap = bitmap;
    st->name = takeQualifiedName(953, 2, false);
    expectKw(K_ON, 969);
    if (acceptKw(K_CLUSTER)) {
        st->onCluster = true;
        st->table = takeQualifiedName(903, 2, false);
        while (!isEnd()) {
            if (acceptKw(K_TABLESPACE))
                st->tablespace = takeName(2216);
            else if (isWordIn({"PCTFREE", "INITRANS", "MAXTRANS", "STORAGE", "LOGGING", "NOLOGGING",
                               "PARALLEL", "NOPARALLEL", "ONLINE", "COMPUTE", "NOSORT", "REVERSE"}))
                st->ignoredClauses << skipClause({"TABLESPACE", "PCTFREE", "INITRANS", "MAXTRANS", "STORAGE",
                                                  "LOGGING", "NOLOGGING", "PARALLEL", "NOPARALLEL", "ONLINE",
                                                  "COMPUTE", "NOSORT", "REVERSE"});
            else
                fail(2158);
        }
        return st;
    }
    st->table = takeQualifiedName(903, 2, false);
    if (isIdent())
        take(); // table alias (only meaningful for bitmap join indexes)
    expectOp(TokenOp::LParen, 906);
    do {
        IndexColumn col;
        const int start = peek().offset;
        col.expr = parseExpr();
        col.text = slice(start, m_prevEnd);
        if (acceptKw(K_DESC))
            col.descending = true;
        else
            acceptKw(K_ASC);
        st->columns.push_back(std::move(col));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    if (isKw(K_FROM))
        unsupported(QStringLiteral("bitmap join index"), peek().offset);
    static const std::initializer_list<const char *> starters = {
        "TABLESPACE", "PCTFREE",    "PCTUSED",  "INITRANS",   "MAXTRANS", "STORAGE", "LOGGING", "NOLOGGING",
        "COMPRESS",   "NOCOMPRESS", "PARALLEL", "NOPARALLEL", "ONLINE",   "COMPUTE", "SORT",    "NOSORT",
        "VISIBLE",    "INVISIBLE",  "LOCAL",    "GLOBAL",     "UNUSABLE", "REVERSE"};
    while (!isEnd()) {
        if (acceptKw(K_REVERSE)) {
            st->reverse = true;
            continue;
        }
        if (acceptKw(K_TABLESPACE)) {
            st->tablespace = takeName(2216);
            continue;
        }
        if (isWord("INDEXTYPE"))
            unsupported(QStringLiteral("domain index"), peek().offset);
        if (!isWordIn(starters))
            fail(2158);
        st->ignoredClauses << skipClause(starters);
        if (isOp(TokenOp::Comma) || isOp(TokenOp::RParen) || isKw(K_AS) || isKw(K_ON))
            fail(2158);
    }
    return st;
}

// ---- ALTER INDEX, ANALYZE (tables and indexes)

StatementPtr Parser::parseWordStatement(int offset, StatementKind kind)
{
    auto st = std::make_shared<Statement>(kind);
    st->offset = offset;
    while (!isEnd()) {
        if (isOp(TokenOp::LParen))
            skipBalanced();
        else
            take();
    }
    return st;
}

StatementPtr Parser::parseAlterTable(int offset)
{
    auto st = std::make_shared<AlterTableStatement>();
    st->offset = offset;
    st->name = takeQualifiedName(903, 2, false);
    if (isEnd())
        fail(1735);
    while (!isEnd()) {
        AlterTableAction a;
        const Token t = peek();
        a.offset = t.offset;
        if (acceptKw(K_ADD)) {
            if (isOp(TokenOp::LParen)) {
                std::vector<ColumnDef> cols;
                std::vector<ConstraintDef> cons;
                parseRelationalProperties(cols, cons, true);
                if (!cols.empty()) {
                    AlterTableAction c = a;
                    c.type = AlterTableAction::Type::AddColumns;
                    c.columns = std::move(cols);
                    c.text = slice(t.offset, m_prevEnd);
                    if (!cons.empty())
                        st->actions.push_back(std::move(c));
                    else
                        a = std::move(c);
                }
                if (!cons.empty()) {
                    a.type = AlterTableAction::Type::AddConstraints;
                    a.constraints = std::move(cons);
                }
            } else if (isConstraintStart(false)) {
                a.type = AlterTableAction::Type::AddConstraints;
                a.constraints.push_back(parseConstraint(false));
            } else {
                a.type = AlterTableAction::Type::AddColumns;
                a.columns.push_back(parseColumnDef(true));
            }
        } else if (acceptKw(K_MODIFY)) {
            if (acceptKw(K_CONSTRAINT)) {
                a.type = AlterTableAction::Type::ModifyConstraint;
                ConstraintDef c;
                c.offset = t.offset;
                c.name = takeName(904);
                a.names.push_back(c.name);
                parseConstraintState(c);
                a.constraints.push_back(c);
            } else if (isKw(K_PRIMARY) || isKw(K_UNIQUE)) {
                a.type = AlterTableAction::Type::Other;
                while (!isEnd() && !isWordIn({"ADD", "MODIFY", "DROP", "RENAME"}))
                    isOp(TokenOp::LParen) ? skipBalanced() : (void)take();
            } else {
                a.type = AlterTableAction::Type::ModifyColumns;
                if (acceptOp(TokenOp::LParen)) {
                    do {
                        a.columns.push_back(parseColumnDef(false));
                    } while (acceptOp(TokenOp::Comma));
                    expectOp(TokenOp::RParen, 907);
                } else {
                    a.columns.push_back(parseColumnDef(false));
                }
            }
        } else if (acceptKw(K_DROP)) {
            if (acceptKw(K_COLUMN)) {
                a.type = AlterTableAction::Type::DropColumns;
                a.names.push_back(takeName(904));
            } else if (isOp(TokenOp::LParen)) {
                a.type = AlterTableAction::Type::DropColumns;
                a.names = parseNameList(904);
            } else if (acceptKw(K_CONSTRAINT)) {
                a.type = AlterTableAction::Type::DropConstraint;
                a.names.push_back(takeName(904));
            } else if (acceptKw(K_PRIMARY)) {
                expectKw(K_KEY);
                a.type = AlterTableAction::Type::DropPrimaryKey;
            } else if (acceptKw(K_UNIQUE)) {
                a.type = AlterTableAction::Type::DropUnique;
                a.names = parseNameList(904);
            } else if (isWord("UNUSED") || (isWord("COLUMNS") && isWord("CONTINUE", 1))) {
                // DROP COLUMNS CONTINUE finishes a drop that was cut off: here a drop never is.
                a.type = AlterTableAction::Type::DropUnusedColumns;
                if (acceptWord("UNUSED")) {
                    if (!acceptWord("COLUMNS"))
                        fail(905);
                } else {
                    take();
                    take();
                }
            } else if (acceptKw(K_PARTITION) || acceptWord("SUBPARTITION")) {
                unsupported(QStringLiteral("ALTER TABLE DROP PARTITION"), t.offset);
            } else {
                fail(1735);
            }
            for (;;) {
                if (acceptKw(K_CASCADE)) {
                    a.cascade = true;
                    acceptKw(K_CONSTRAINTS);
                } else if ((isKw(K_KEEP) || isKw(K_DROP)) && isKw(K_INDEX, 1)) {
                    take();
                    take();
                } else if (acceptWord("INVALIDATE") || acceptKw(K_ONLINE)) {
                } else if (isWord("CHECKPOINT")) {
                    take();
                    if (peek().type == TokenType::Number)
                        take();
                } else {
                    break;
                }
            }
        } else if (isWord("SET") && isWord("UNUSED", 1)) {
            take();
            take();
            a.type = AlterTableAction::Type::DropColumns;
            a.unused = true;
            if (acceptKw(K_COLUMN))
                a.names.push_back(takeName(904));
            else if (isOp(TokenOp::LParen))
                a.names = parseNameList(904);
            else
                fail(905);
            for (;;) {
                if (acceptKw(K_CASCADE)) {
                    a.cascade = true;
                    if (!acceptKw(K_CONSTRAINTS))
                        fail(905);
                } else if (!acceptWord("INVALIDATE") && !acceptKw(K_ONLINE)) {
                    break;
                }
            }
        } else if (isKw(K_ENABLE) || isKw(K_DISABLE)) {
            const bool enable = take().code == K_ENABLE;
            a.type =
                enable ? AlterTableAction::Type::EnableConstraint : AlterTableAction::Type::DisableConstraint;
            ConstraintDef c;
            c.offset = t.offset;
            c.disabled = !enable;
            if (acceptKw(K_VALIDATE))
                c.validate = true;
            else if (acceptKw(K_NOVALIDATE))
                c.noValidate = true;
            if (acceptKw(K_CONSTRAINT)) {
                c.name = takeName(904);
                a.names.push_back(c.name);
            } else if (acceptKw(K_PRIMARY)) {
                expectKw(K_KEY);
                c.type = ConstraintDef::Type::PrimaryKey;
            } else if (acceptKw(K_UNIQUE)) {
                c.type = ConstraintDef::Type::Unique;
                c.columns = parseNameList(904);
            } else if ((isKw(K_ALL) && isWord("TRIGGERS", 1)) || (isKw(K_ROW) && isWord("MOVEMENT", 1)) ||
                       isWord("TABLE") || isWord("LOCK")) {
                a.type = AlterTableAction::Type::Other;
                take();
                take();
            } else {
                fail(1735);
            }
            if (a.type != AlterTableAction::Type::Other) {
                if (isKw(K_USING) && isKw(K_INDEX, 1))
                    parseConstraintState(c);
                if (acceptKw(K_CASCADE))
                    a.cascade = true;
                if ((isKw(K_KEEP) || isKw(K_DROP)) && isKw(K_INDEX, 1)) {
                    take();
                    take();
                }
                a.constraints.push_back(c);
            }
        } else if (acceptKw(K_RENAME)) {
            if (acceptKw(K_TO)) {
                a.type = AlterTableAction::Type::RenameTo;
                a.newName = takeName(903);
            } else if (acceptKw(K_COLUMN)) {
                a.type = AlterTableAction::Type::RenameColumn;
                a.names.push_back(takeName(904));
                expectKw(K_TO, 946);
                a.newName = takeName(904);
            } else if (acceptKw(K_CONSTRAINT)) {
                a.type = AlterTableAction::Type::RenameConstraint;
                a.names.push_back(takeName(904));
                expectKw(K_TO, 946);
                a.newName = takeName(904);
            } else {
                fail(1735);
            }
        } else if (isWordIn({"PCTFREE",      "PCTUSED",   "INITRANS",   "MAXTRANS",   "STORAGE",
                             "LOGGING",      "NOLOGGING", "COMPRESS",   "NOCOMPRESS", "CACHE",
                             "NOCACHE",      "PARALLEL",  "NOPARALLEL", "MONITORING", "NOMONITORING",
                             "MOVE",         "READ",      "SHRINK",     "DEALLOCATE", "ALLOCATE",
                             "RESULT_CACHE", "ROW",       "NO",         "FLASHBACK"})) {
            a.type = AlterTableAction::Type::Other;
            while (!isEnd() && !isWordIn({"ADD", "MODIFY", "DROP", "RENAME", "ENABLE", "DISABLE"}))
                isOp(TokenOp::LParen) ? skipBalanced() : (void)take();
        } else if (isWordIn({"SET", "SPLIT", "MERGE", "EXCHANGE", "TRUNCATE", "COALESCE", "UPGRADE"})) {
            unsupported(QStringLiteral("ALTER TABLE ") + upperText(t), t.offset);
        } else {
            fail(1735);
        }
        a.text = slice(a.offset, m_prevEnd);
        st->actions.push_back(std::move(a));
    }
    return st;
}

StatementPtr Parser::parseTruncate()
{
    auto st = std::make_shared<TruncateStatement>();
    st->offset = take().offset;
    if (isKw(K_CLUSTER))
        unsupported(QStringLiteral("TRUNCATE CLUSTER"), peek().offset);
    expectKw(K_TABLE, 3290);
    st->name = takeQualifiedName(903, 2, false);
    while (!isEnd()) {
        if (acceptKw(K_DROP)) {
            acceptKw(K_ALL);
            expectWord("STORAGE");
        } else if (acceptWord("REUSE")) {
            expectWord("STORAGE");
        } else if (acceptKw(K_PRESERVE) || acceptKw(K_PURGE)) {
            expectWord("MATERIALIZED");
            expectKw(K_VIEW);
            expectKw(K_LOG);
        } else if (isKw(K_CASCADE)) {
            unsupported(QStringLiteral("TRUNCATE TABLE CASCADE"), peek().offset);
        } else {
            unexpected();
        }
    }
    return st;
}

StatementPtr Parser::parseRename()
{
    auto st = std::make_shared<RenameStatement>();
    st->offset = take().offset;
    st->from = takeName(903);
    if (isOp(TokenOp::Dot))
        fail(1765);
    expectKw(K_TO, 946);
    st->to = takeName(903);
    if (isOp(TokenOp::Dot))
        fail(1765);
    expectEnd();
    return st;
}

StatementPtr Parser::parseComment()
{
    auto st = std::make_shared<CommentStatement>();
    st->offset = take().offset;
    expectKw(K_ON);
    if (acceptKw(K_TABLE)) {
        st->objectType = QStringLiteral("TABLE");
        st->name = takeQualifiedName(903, 2, false);
    } else if (acceptKw(K_COLUMN)) {
        st->objectType = QStringLiteral("COLUMN");
        st->onColumn = true;
        st->name = takeQualifiedName(904, 3, false);
        if (st->name.parts.size() < 2)
            failAt(1747, st->name.offset);
    } else if (isWord("MATERIALIZED") && isKw(K_VIEW, 1)) {
        take();
        take();
        st->objectType = QStringLiteral("MATERIALIZED VIEW");
        st->name = takeQualifiedName(903, 2, false);
    } else if (isWordIn({"OPERATOR", "INDEXTYPE", "EDITION", "MINING"})) {
        unsupported(QStringLiteral("COMMENT ON ") + upperText(peek()), peek().offset);
    } else {
        fail(905);
    }
    expectKw(K_IS);
    const Token s = peek();
    if (s.type != TokenType::String)
        fail(1780);
    take();
    st->comment = m_lexer.stringValue(s);
    expectEnd();
    return st;
}

QString Parser::takeSizeBytes()
{
    const Token t = peek();
    if (t.type != TokenType::Number)
        fail(922);
    take();
    QString digits = m_lexer.numberText(t);
    qint64 factor = 1;
    // 4K, 2M: the unit letter follows the number directly.
    const Token unit = peek();
    if (unit.type == TokenType::Identifier && unit.offset == m_prevEnd) {
        const QString u = upperText(unit);
        if (u == QLatin1String("K"))
            factor = 1024;
        else if (u == QLatin1String("M"))
            factor = 1024 * 1024;
        else if (u == QLatin1String("G"))
            factor = 1024LL * 1024 * 1024;
        else
            fail(922);
        take();
    } else if (digits.endsWith(u'K', Qt::CaseInsensitive) || digits.endsWith(u'M', Qt::CaseInsensitive)) {
        factor = digits.endsWith(u'K', Qt::CaseInsensitive) ? 1024 : 1024 * 1024;
        digits.chop(1);
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || value < 0)
        failAt(922, t.offset);
    return QString::number(value * factor);
}

StatementPtr Parser::parseCreateCluster(int offset)
{
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("CREATE CLUSTER");
    st->name = takeQualifiedName(903, 2, false);
    expectOp(TokenOp::LParen, 906);
    do {
        ColumnDef c;
        c.offset = peek().offset;
        c.name = takeName(904);
        c.type = parseDataType();
        acceptWord("SORT");
        st->columns.push_back(std::move(c));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    static const std::initializer_list<const char *> storage = {
        "PCTFREE",  "PCTUSED",    "INITRANS", "MAXTRANS", "STORAGE",         "LOGGING",          "NOLOGGING",
        "PARALLEL", "NOPARALLEL", "CACHE",    "NOCACHE",  "ROWDEPENDENCIES", "NOROWDEPENDENCIES"};
    while (!isEnd()) {
        if (acceptWord("SIZE")) {
            st->size = takeSizeBytes();
        } else if (acceptKw(K_TABLESPACE)) {
            st->tablespace = takeName(2216);
        } else if (acceptKw(K_INDEX)) {
            st->hash = false;
        } else if (acceptWord("SINGLE")) {
            expectKw(K_TABLE);
            st->singleTable = true;
        } else if (acceptWord("HASHKEYS")) {
            st->hash = true;
            st->hashKeys = takeSignedNumber(922);
        } else if (isWord("HASH") && isKw(K_IS, 1)) {
            take();
            take();
            st->hash = true;
            const int start = peek().offset;
            parseExpr();
            st->hashExpression = slice(start, m_prevEnd);
        } else if (isWordIn(storage)) {
            skipClause(storage);
        } else {
            fail(922);
        }
    }
    if (st->hash && st->hashKeys.isEmpty())
        fail(922);
    return st;
}

StatementPtr Parser::parseAlterCluster(int offset)
{
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("ALTER CLUSTER");
    st->name = takeQualifiedName(903, 2, false);
    static const std::initializer_list<const char *> storage = {
        "PCTFREE",  "PCTUSED",    "INITRANS", "MAXTRANS", "STORAGE",  "LOGGING",   "NOLOGGING",
        "PARALLEL", "NOPARALLEL", "CACHE",    "NOCACHE",  "ALLOCATE", "DEALLOCATE"};
    if (isEnd())
        fail(922);
    while (!isEnd()) {
        if (acceptWord("SIZE"))
            st->size = takeSizeBytes();
        else if (isWordIn(storage))
            skipClause(storage);
        else
            fail(922);
    }
    return st;
}

} // namespace engine::parsing
