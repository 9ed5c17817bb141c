// Reader of the committed reference values of the spline, fitting and
// special-function tests (data/<topic>_reference.txt, made by
// tools/make_math_general_reference.py): "case <name>" opens a case, and
// every further line is a key followed by its numbers.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace general_reference {

struct Case {
    std::string name;
    std::map<std::string, std::vector<double>> values;

    const std::vector<double>& operator[](const std::string& key) const { return values.at(key); }
    double scalar(const std::string& key) const { return values.at(key).at(0); }
    std::vector<float> single(const std::string& key) const {
        const std::vector<double>& v = values.at(key);
        return {v.begin(), v.end()};
    }
};

inline std::vector<Case> read_cases(const std::string& topic) {
    const std::string path = std::string(TEST_DATA_DIR) + "/" + topic + "_reference.txt";
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + " not found");
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "case") {
            cases.emplace_back();
            words >> cases.back().name;
            continue;
        }
        if (cases.empty()) throw std::runtime_error(path + ": values before the first case");
        std::vector<double>& values = cases.back().values[key];
        for (double v; words >> v;) values.push_back(v);
    }
    return cases;
}

// The cases of one name, in file order.
inline std::vector<Case> cases_named(const std::vector<Case>& cases, const std::string& name) {
    std::vector<Case> found;
    for (const Case& c : cases)
        if (c.name == name) found.push_back(c);
    return found;
}

// The first case of that name.
inline const Case& first_named(const std::vector<Case>& cases, const std::string& name) {
    for (const Case& c : cases)
        if (c.name == name) return c;
    throw std::runtime_error("no case " + name);
}

}  // namespace general_reference
