/*
 * Walks a schema and a document side by side and appends each mismatch to one shared error list. A
 * check of one value resolves the schema's reference first, then tests the type, then the limits
 * that suit the value, and last recurses into array items and object members with a longer path
 * and a greater depth. Faults in the data are collected, while a broken reference or excessive
 * nesting in the schema ends the run with a BakeError.
 */
#include "SchemaValidator.h"

#include "BakeError.h"

namespace grove::baker {

namespace {

// Deep enough for any data asset; guards against a $ref cycle in a broken schema.
constexpr int MAX_DEPTH = 64;

// A name outside these seven matches no value, so it ends up as a type error on the data.
bool hasType(const nlohmann::ordered_json& value, const std::string& type) {
    if (type == "object")
        return value.is_object();
    if (type == "array")
        return value.is_array();
    if (type == "string")
        return value.is_string();
    if (type == "boolean")
        return value.is_boolean();
    if (type == "null")
        return value.is_null();
    if (type == "number")
        return value.is_number();
    // Goes by how the value is stored: 3 is an integer, but 3.0 was parsed as a float and passes
    // only as "number".
    if (type == "integer")
        return value.is_number_integer();
    return false;
}

std::string fieldLabel(const std::string& path) {
    return "field '" + (path.empty() ? "(root)" : path) + "'";
}

// The root's path is empty, so its members get no leading dot: "" and "a" give "a", then "a" and
// "b" give "a.b".
std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

} // namespace

std::string jsonTypeName(const nlohmann::ordered_json& value) {
    // Must come before the wider test, because is_number is also true for integers.
    if (value.is_number_integer())
        return "integer";
    if (value.is_number())
        return "number";
    return value.type_name();
}

SchemaValidator::SchemaValidator(nlohmann::ordered_json schema) : schema_(std::move(schema)) {
    // Tests the member, not the parameter, which has been moved from by now.
    if (!schema_.is_object())
        throw BakeError("schema must be a JSON object");
}

std::vector<std::string> SchemaValidator::validate(const nlohmann::ordered_json& data) const {
    std::vector<std::string> errors;
    check(schema_, data, "", errors, 0);
    return errors;
}

// Returns a reference either to the argument or into schema_, so nothing is copied and the result
// lives as long as those do.
const nlohmann::ordered_json& SchemaValidator::resolve(const nlohmann::ordered_json& schema) const {
    if (!schema.contains("$ref"))
        return schema;
    const std::string ref = schema["$ref"].get<std::string>();
    const std::string prefix = "#/definitions/";
    // rfind with position 0 is a starts-with test. The contains calls must come before the lookup
    // below, since operator[] on a const object needs an existing key.
    if (ref.rfind(prefix, 0) != 0 || !schema_.contains("definitions") ||
        !schema_["definitions"].contains(ref.substr(prefix.size())))
        throw BakeError("schema: unknown $ref '" + ref + "'");
    return schema_["definitions"][ref.substr(prefix.size())];
}

void SchemaValidator::check(const nlohmann::ordered_json& rawSchema, const nlohmann::ordered_json& data,
                            const std::string& path, std::vector<std::string>& errors, int depth) const {
    if (depth > MAX_DEPTH)
        throw BakeError("schema: nesting too deep at " + fieldLabel(path));
    // From here on only the resolved schema is read, so keywords written beside a $ref have no
    // effect.
    const nlohmann::ordered_json& schema = resolve(rawSchema);

    if (schema.contains("type")) {
        std::vector<std::string> types;
        if (schema["type"].is_array())
            for (const auto& t : schema["type"])
                types.push_back(t.get<std::string>());
        else
            types.push_back(schema["type"].get<std::string>());
        bool ok = false;
        std::string wanted;
        // Tries each allowed type and builds the message text on the way: ["string", "null"]
        // becomes "string or null".
        for (const auto& t : types) {
            ok = ok || hasType(data, t);
            wanted += (wanted.empty() ? "" : " or ") + t;
        }
        if (!ok) {
            errors.push_back(fieldLabel(path) + ": expected " + wanted + ", got " + jsonTypeName(data));
            return; // the remaining keywords would only repeat the same fault
        }
    }

    if (schema.contains("enum")) {
        bool found = false;
        for (const auto& v : schema["enum"])
            found = found || v == data;
        if (!found)
            errors.push_back(fieldLabel(path) + ": value " + data.dump() + " is not one of " + schema["enum"].dump());
    }

    // Both bounds are inclusive: with a minimum of 1, the value 1 passes and 0.5 is reported.
    if (data.is_number()) {
        const double v = data.get<double>();
        if (schema.contains("minimum") && v < schema["minimum"].get<double>())
            errors.push_back(fieldLabel(path) + ": " + data.dump() + " is below the minimum " +
                             schema["minimum"].dump());
        if (schema.contains("maximum") && v > schema["maximum"].get<double>())
            errors.push_back(fieldLabel(path) + ": " + data.dump() + " is above the maximum " +
                             schema["maximum"].dump());
    }

    if (data.is_string() && schema.contains("minLength") &&
        data.get<std::string>().size() < schema["minLength"].get<std::size_t>())
        errors.push_back(fieldLabel(path) + ": text is shorter than " + schema["minLength"].dump());

    if (data.is_array()) {
        if (schema.contains("minItems") && data.size() < schema["minItems"].get<std::size_t>())
            errors.push_back(fieldLabel(path) + ": needs at least " + schema["minItems"].dump() + " items, has " +
                             std::to_string(data.size()));
        if (schema.contains("maxItems") && data.size() > schema["maxItems"].get<std::size_t>())
            errors.push_back(fieldLabel(path) + ": allows at most " + schema["maxItems"].dump() + " items, has " +
                             std::to_string(data.size()));
        // Indexes are glued on without a dot, so item 2 of "b" is "b[2]" and its member c becomes
        // "b[2].c".
        if (schema.contains("items"))
            for (std::size_t i = 0; i < data.size(); ++i)
                check(schema["items"], data[i], path + "[" + std::to_string(i) + "]", errors, depth + 1);
    }

    if (data.is_object()) {
        // A missing member is reported under its own path, not under that of the object that lacks
        // it.
        if (schema.contains("required"))
            for (const auto& key : schema["required"])
                if (!data.contains(key.get<std::string>()))
                    errors.push_back(fieldLabel(join(path, key.get<std::string>())) + ": missing");
        // Stands in when the schema lists no properties, so that props can bind to an object
        // either way without a copy. It has to outlive props.
        const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
        const auto& props = schema.contains("properties") ? schema["properties"] : empty;
        for (auto it = data.begin(); it != data.end(); ++it) {
            const std::string child = join(path, it.key());
            if (props.contains(it.key())) {
                // A listed member is judged by its own schema alone; additionalProperties applies
                // just to the others, and without that keyword they pass unchecked.
                check(props[it.key()], it.value(), child, errors, depth + 1);
            } else if (schema.contains("additionalProperties")) {
                const auto& extra = schema["additionalProperties"];
                if (extra.is_boolean()) {
                    if (!extra.get<bool>())
                        errors.push_back(fieldLabel(child) + ": unknown field");
                } else {
                    // A schema here describes the value of every unlisted key, which suits maps
                    // with free names.
                    check(extra, it.value(), child, errors, depth + 1);
                }
            }
        }
    }
}

} // namespace grove::baker
