// Checks JSON data against a small subset of JSON Schema, collecting every problem with its field path.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace grove::baker {

// Supported keywords: type (one or a list), required, properties, additionalProperties (bool or schema),
// items, enum, minimum, maximum, minItems, maxItems, minLength, $ref to "#/definitions/NAME".
// Unknown keywords are ignored so schemas may carry descriptions.
class SchemaValidator {
public:
    explicit SchemaValidator(nlohmann::ordered_json schema);

    // Each problem reads "field 'a.b[2].c': ..." ("field '(root)'" for the document itself).
    std::vector<std::string> validate(const nlohmann::ordered_json& data) const;

private:
    void check(const nlohmann::ordered_json& schema, const nlohmann::ordered_json& data, const std::string& path,
               std::vector<std::string>& errors, int depth) const;
    const nlohmann::ordered_json& resolve(const nlohmann::ordered_json& schema) const;

    nlohmann::ordered_json schema_;
};

// The JSON type name a schema would use for a value ("integer" for whole numbers).
std::string jsonTypeName(const nlohmann::ordered_json& value);

} // namespace grove::baker
