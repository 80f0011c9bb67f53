// Linked only into the hoopdemo program: lets the platform settings read this process's own command
// line lazily, before main and before the demonstration start call parses it.
extern "C" {
int hoop_program_reads_command_line = 1;
}
