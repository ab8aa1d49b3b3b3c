# Sanitizer builds apply to everything, JUCE included, so that instrumented and
# uninstrumented code never meet in one binary.
if(ONDREL_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(ONDREL_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT ONDREL_SANITIZER STREQUAL "")
    message(FATAL_ERROR "Unknown ONDREL_SANITIZER '${ONDREL_SANITIZER}'")
endif()
