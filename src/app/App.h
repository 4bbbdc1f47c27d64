#pragma once

class App {
public:
    static int run(int argc, char** argv);
};
