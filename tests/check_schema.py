#!/usr/bin/env python3
"""Validates a JSON document against a JSON Schema (draft 2020-12).

  check_schema.py SCHEMA DOCUMENT

Exit 0 when the document is valid, 1 when it is not (the first errors on standard error), 2 when
the jsonschema module is missing (Debian: python3-jsonschema).
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print('check_schema.py: the jsonschema module is missing (python3-jsonschema)', file=sys.stderr)
    sys.exit(2)

with open(sys.argv[1], encoding='utf-8') as f:
    schema = json.load(f)
with open(sys.argv[2], encoding='utf-8') as f:
    document = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
errors = list(jsonschema.Draft202012Validator(schema).iter_errors(document))
for e in errors[:5]:
    print('/'.join(str(p) for p in e.absolute_path) + ': ' + e.message, file=sys.stderr)
sys.exit(1 if errors else 0)
