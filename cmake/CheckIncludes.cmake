# Run as `cmake -DSOURCE_DIR=... -P CheckIncludes.cmake`: fails when an include points up the
# layers. engine/ and platform/files/ include neither ui/ nor app/ (nor the window parts of
# platform/), and the engine no text of the front ends (texts/, cli/); nothing in the program
# includes app/ but app/ itself. The runs' own headers (SplitRun.h and its parts SplitSource.h,
# PieceWriter.h, SplitSyncs.h; AssembleRun.h and the rebuild's RebuildDialogue.h, RebuildReads.h;
# the disk dialogue of both, DiskDialogue.h) are the engine's: a front end calls SplitFile and
# AssembleFile.
# Inside the engine the runs (engine/run/) stand on the header, the recovery data and the medium;
# those three never include a run, and the header none of the other two: the recovery data are
# read through an input of their own, and the medium's reads of a header live with the medium.
set(rules
    "engine|ui/|app/|texts/|cli/|platform/controls/|platform/User|platform/WinHelp|platform/Help"
    "engine/header|engine/run/|engine/medium/|engine/par2/"
    "engine/par2|engine/run/|engine/medium/"
    "engine/medium|engine/run/|engine/par2/"
    "texts|ui/|app/|cli/|platform/controls/|platform/User|platform/WinHelp|platform/Help"
    "platform/files|ui/|app/|engine/|platform/controls/|platform/User|platform/WinHelp"
    "cli|ui/|app/|platform/controls/|platform/User|platform/WinHelp|platform/Help|engine/run/SplitRun.h|engine/run/SplitSource.h|engine/run/PieceWriter.h|engine/run/SplitSyncs.h|engine/run/DiskDialogue.h|engine/run/RebuildDialogue.h|engine/run/RebuildReads.h|engine/run/AssembleRun.h"
    "ui|app/|engine/run/SplitRun.h|engine/run/SplitSource.h|engine/run/PieceWriter.h|engine/run/SplitSyncs.h|engine/run/DiskDialogue.h|engine/run/RebuildDialogue.h|engine/run/RebuildReads.h|engine/run/AssembleRun.h"
    "app|engine/run/SplitRun.h|engine/run/SplitSource.h|engine/run/PieceWriter.h|engine/run/SplitSyncs.h|engine/run/DiskDialogue.h|engine/run/RebuildDialogue.h|engine/run/RebuildReads.h|engine/run/AssembleRun.h"
    "platform|ui/|app/|engine/")
set(failures "")
foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" parts "${rule}")
    list(POP_FRONT parts folder)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
            foreach(forbidden IN LISTS parts)
                string(FIND "${included}" "${forbidden}" at)
                if(at EQUAL 0)
                    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
                    list(APPEND failures "${relative} includes ${included}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Includes that point up the layers:\n  ${text}")
endif()
message(STATUS "Every include points down the layers")
