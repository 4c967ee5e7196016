/*
 * Hands the arguments after the program name to run and exits with its code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "Dwsim.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return dw::dwsim::run(args, std::cout, std::cerr);
}
