// A script library written for a test: the program's table of scripts, one
// record a script, each numbered from 1 in the order given.
#pragma once

#include "platform/sqlite/tests/DatabaseWriter.h"

#include <string>
#include <vector>

struct LibraryScript {
    std::string Title = {};
    std::string Wizard = {};
    std::string Head = {};
    std::string Files = {};
    std::string Body = {};
    std::string Effect = "Tests";
};

// The library file's bytes.
inline std::string ScriptLibrary(const std::vector<LibraryScript>& Scripts) {
    std::vector<sqlite2test::Row> rows;
    for (const LibraryScript& script : Scripts) {
        const int id = static_cast<int>(rows.size()) + 1;
        rows.push_back({id,
                        {std::to_string(id), script.Wizard, script.Effect, script.Title, script.Head, "",
                         script.Body, "", "", script.Files}});
    }
    sqlite2test::DatabaseWriter writer;
    writer.addTable("MarrowindScript",
                    "CREATE TABLE MarrowindScript(Id, Wizard, Effect, Title, Head, BodyTag, Body, Author, "
                    "Description, Files)",
                    rows);
    return writer.image();
}
