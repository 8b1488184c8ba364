// kora-web: a page in the browser for Koravia Scheduler on a recording box.
#include "web/WebProgram.h"

#include <iostream>

int main(int argc, char** argv) {
    return kora::web::WebProgram::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                      std::cerr);
}
