#include "shell/entry.hpp"

int main(int argc, char** argv) {
    orvan::main_entry(argc, argv);
}
