// Lapline's entry point.
#include "app/App.h"

int main(int argc, char** argv) { return lap::runApp(argc, argv); }
