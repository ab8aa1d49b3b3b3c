# Warnings as errors for our own code only; JUCE's modules are compiled with
# their own flags inside the ondrel_juce_* libraries.
add_library(ondrel_warnings INTERFACE)
target_compile_options(ondrel_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
    -Wno-missing-field-initializers)
