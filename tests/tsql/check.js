#!/usr/bin/env node
// T-SQL syntax check for the tests: reads a JSON array of statements on standard input, parses each
// with the transactsql dialect of node-sql-parser and prints a JSON array of {index, error} for the
// statements that do not parse. "?" placeholders (as the data module binds them) become @p1, @p2, ...
// so the parser sees what SQL Server would. Exit 0 whether or not statements fail; exit 2 when the
// check itself cannot run (bad input, parser missing).
'use strict';

function withNamedParameters(sql) {
  let out = '';
  let n = 0;
  let i = 0;
  while (i < sql.length) {
    const c = sql[i];
    if (c === "'" || c === '"' || c === '[') {
      // Literal or quoted identifier: copy up to its end; a doubled closing quote escapes itself.
      const close = c === '[' ? ']' : c;
      let j = i + 1;
      for (;;) {
        if (j >= sql.length) break;
        if (sql[j] === close) {
          if (sql[j + 1] === close) { j += 2; continue; }
          break;
        }
        j++;
      }
      out += sql.slice(i, j + 1);
      i = j + 1;
    } else if (c === '-' && sql[i + 1] === '-') {
      const end = sql.indexOf('\n', i);
      const j = end < 0 ? sql.length : end;
      out += sql.slice(i, j);
      i = j;
    } else if (c === '/' && sql[i + 1] === '*') {
      const end = sql.indexOf('*/', i + 2);
      const j = end < 0 ? sql.length : end + 2;
      out += sql.slice(i, j);
      i = j;
    } else if (c === '?') {
      out += '@p' + (++n);
      i++;
    } else {
      out += c;
      i++;
    }
  }
  return out;
}

// node-sql-parser 5.4 rejects a LIKE pattern that starts with a literal and goes on with "+"
// (B LIKE '%' + @p1 + '%'), which SQL Server accepts: "+" binds tighter than LIKE. Put such a pattern
// in brackets, which means the same, so the check judges the rest of the statement.
const likeChain = /\bLIKE\s+('(?:[^']|'')*'(?:\s*\+\s*(?:'(?:[^']|'')*'|@p\d+|[A-Za-z_][\w.]*))+)/gi;
function withBracketedLikePatterns(sql) {
  return sql.replace(likeChain, 'LIKE ($1)');
}

// The parser is lenient about some Firebird forms that SQL Server refuses; a statement copied from the
// Firebird branch must not pass. Literals and comments are blanked first so their text cannot match.
const firebirdOnly = [
  [/\|\|/, "'||' does not join text in T-SQL; use +"],
  [/\bUPDATE\s+OR\s+INSERT\b|\bMATCHING\s*\(/i, 'UPDATE OR INSERT ... MATCHING is Firebird only'],
  [/\bLIMIT\s+(\d|@)/i, 'LIMIT is not T-SQL; use TOP'],
  [/\bSELECT\s+(DISTINCT\s+)?(FIRST|SKIP)\s/i, 'FIRST/SKIP is Firebird only; use TOP'],
];
function blankLiteralsAndComments(sql) {
  return sql.replace(/'(?:[^']|'')*'|--[^\n]*|\/\*[\s\S]*?\*\//g, (m) => ' '.repeat(m.length));
}
function firebirdOnlyForm(sql) {
  const bare = blankLiteralsAndComments(sql);
  for (const [pattern, message] of firebirdOnly)
    if (pattern.test(bare)) return message;
  return null;
}

// The grammar also knows procedure bodies, and reads broken text such as "SELECT FROM" or
// "UPDATE T SET WHERE A = 1" as variable assignments. The program sends one plain statement at a time,
// so anything else is a fault.
const statementKinds = new Set(['select', 'insert', 'update', 'delete', 'create', 'alter', 'drop', 'truncate']);
function notOneStatement(ast) {
  const list = Array.isArray(ast) ? ast : [ast];
  if (list.length !== 1) return 'reads as ' + list.length + ' statements, not one';
  if (!statementKinds.has(list[0].type)) return 'does not read as a SELECT, INSERT, UPDATE, DELETE or DDL statement';
  return null;
}

function main() {
  let Parser;
  try {
    ({ Parser } = require('node-sql-parser'));
  } catch (e) {
    process.stderr.write('node-sql-parser is not installed in ' + __dirname + ': ' + e.message + '\n');
    process.exit(2);
  }
  let input = '';
  process.stdin.setEncoding('utf8');
  process.stdin.on('data', (chunk) => { input += chunk; });
  process.stdin.on('end', () => {
    let statements;
    try {
      statements = JSON.parse(input);
      if (!Array.isArray(statements) || statements.some((s) => typeof s !== 'string'))
        throw new Error('expected a JSON array of strings');
    } catch (e) {
      process.stderr.write('check.js: bad input: ' + e.message + '\n');
      process.exit(2);
    }
    const parser = new Parser();
    const failures = [];
    statements.forEach((sql, index) => {
      const foreign = firebirdOnlyForm(sql);
      if (foreign) {
        failures.push({ index, error: foreign });
        return;
      }
      try {
        const ast = parser.astify(withBracketedLikePatterns(withNamedParameters(sql)), { database: 'transactsql' });
        const problem = notOneStatement(ast);
        if (problem) failures.push({ index, error: problem });
      } catch (e) {
        failures.push({ index, error: String(e && e.message ? e.message : e) });
      }
    });
    process.stdout.write(JSON.stringify(failures) + '\n');
  });
}

if (require.main === module) main();
module.exports = { withNamedParameters, withBracketedLikePatterns, firebirdOnlyForm };
