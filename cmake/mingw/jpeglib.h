// Put ahead of libjpeg's own jpeglib.h for JUCE's units in MinGW builds.
//
// JUCE includes <jpeglib.h> inside its namespace juce::jpeglibNamespace and
// then names jpeglibNamespace::boolean. On Windows, libjpeg declares no
// `boolean` of its own once rpcndr.h (read through windows.h, as JUCE's units
// do first) has declared a global one, so the namespace would have none. It
// is declared here, inside the namespace that includes this header, as the
// same type: a second typedef of it from libjpeg is then harmless.
typedef unsigned char boolean;

#include_next <jpeglib.h>
