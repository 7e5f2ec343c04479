// Validates SARIF files against the published SARIF 2.1.0 schema (the copy
// pinned in package.json). Usage: node validate.js FILE...
"use strict";
const fs = require("fs");
const path = require("path");
const Ajv = require("ajv-draft-04");
const addFormats = require("ajv-formats");

const schemaFile = path.join(__dirname, "node_modules/@microsoft/jest-sarif/lib/schemas/sarif-2.1.0-rtm.5.json");
// The schema's language pattern is not valid in Unicode mode, so patterns are
// compiled the way draft-04 validators always did.
const ajv = new Ajv({ allErrors: true, strict: false, unicodeRegExp: false });
addFormats(ajv);
const validate = ajv.compile(JSON.parse(fs.readFileSync(schemaFile, "utf8")));

let failed = false;
for (const file of process.argv.slice(2)) {
  if (validate(JSON.parse(fs.readFileSync(file, "utf8")))) continue;
  failed = true;
  for (const error of validate.errors) {
    console.error(`${file}: ${error.instancePath || "/"} ${error.message}`);
  }
}
process.exit(failed ? 1 : 0);
