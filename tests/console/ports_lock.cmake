# Runs after the discovered tests are added: the console walk that starts the development server
# binds the fixed development ports.
set_tests_properties(ConsoleProcess.WalksTheLoginScreenInBothLanguages PROPERTIES RESOURCE_LOCK devserver_ports)
