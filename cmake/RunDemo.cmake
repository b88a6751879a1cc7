# Runs the host program on the demo and compares its summary with the expected one.
#   cmake -DHOST=<program> -DADDON=<add-on folder> -DDEMO=<demo folder> -DOUT=<output folder>
#         -P RunDemo.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/home ${OUT}/bin)
# Web pages are recorded, never opened.
file(WRITE ${OUT}/bin/xdg-open "#!/bin/sh\necho \"$1\" >> \"${OUT}/opened-links.txt\"\n")
file(CHMOD ${OUT}/bin/xdg-open PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{HOME} ${OUT}/home)
set(ENV{PATH} "${OUT}/bin:$ENV{PATH}")
execute_process(
    COMMAND ${HOST} --addon-folder ${ADDON} --project ${DEMO}/project.xml
            --scenario ${DEMO}/scenario.txt --out ${OUT}
    RESULT_VARIABLE result
    OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the host program failed (${result})")
endif()
execute_process(
    COMMAND diff -u ${DEMO}/expected/summary.txt ${OUT}/summary.txt
    RESULT_VARIABLE differs
    OUTPUT_VARIABLE difference)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the summary differs from the expected one:\n${difference}")
endif()
foreach(picture plan.png palette-tiles.png)
    if(NOT EXISTS ${OUT}/${picture})
        message(FATAL_ERROR "${picture} was not written")
    endif()
endforeach()
