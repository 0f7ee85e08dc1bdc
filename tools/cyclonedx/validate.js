// usage: node validate.js FILE
//
// Validates FILE, a bill of materials in CycloneDX 1.6 JSON, strictly
// against the schema, with the CycloneDX project's own library: no field
// that the schema does not define, every format checked.  Prints each
// error and ends with status 1 if there is any.
const fs = require('node:fs');
const { Spec, Validation } = require('@cyclonedx/cyclonedx-library');

const file = process.argv[2];
const validator = new Validation.JsonStrictValidator(Spec.Version.v1dot6);
validator.validate(fs.readFileSync(file, 'utf8')).then((errors) => {
  if (errors !== null) {
    console.log(JSON.stringify(errors, null, 2));
    console.log(`FAIL: ${file} is not valid CycloneDX 1.6`);
    process.exit(1);
  }
  console.log(`ok: ${file} is valid CycloneDX 1.6, strictly`);
}, (error) => {
  console.log(`FAIL: ${file} could not be validated: ${error}`);
  process.exit(1);
});
