/*
 * Translates texts that code builds and converts decimal separators, both according to
 * Net::_currentLanguage. That name is read afresh on every call and nothing is cached, so a
 * language switch shows from the next call on, while strings already handed out stay as they were.
 * A translation takes two lookups: the language name picks a table, then the English text picks a
 * row. A miss at either step gives the input back, so a missing row shows as English and not as an
 * error. The tables are built during static initialization, so static initializers in other source
 * files must not rely on them.
 */
#include "core/LangSupport.h"

#include "core/NetConfig.h"

namespace LangSupport {

// English text as the code writes it (exact: case, trailing blanks, punctuation) to the Brazilian
// market's text. Where the two are the same the row still exists, so that the table is complete.
const std::map<std::string, std::string> _mPrTextMap{
    {"Your bet failed, ", "Sua aposta falhou, "},
    {"Your cash out failed, ", "Seu saque falhou, "},
    {"Temporarily no available channel, please try again later",
     "Nenhum canal disponível no momento, tente novamente mais tarde"},
    {"Please enter your real name", "Por favor, insira seu nome verdadeiro"},
    {"Please enter your phone", "Por favor, insira seu telefone"},
    {"Please enter your Email", "Por favor, insira seu e-mail"},
    {"Please enter your UPI account", "Por favor, insira seu CPF"},
    {"Recharge amount can't be empty", "O valor do depósito não pode ficar vazio"},
    {"No bank card, please add a bank card first",
     "Nenhum cartão bancário, adicione um cartão bancário primeiro"},
    {"Please enter apply amount", "Por favor, insira o valor solicitado"},
    {"Fee", "Taxa"},
    {"actual amount received", "valor efetivamente recebido"},
    {"Please enter login password", "Por favor, insira a senha de login"},
    {"Do you want to delete this bank card?", "Deseja excluir este cartão bancário?"},
    {"The bank card has been deleted successfully", "O cartão bancário foi excluído com sucesso"},
    {"Note: It cannot be restored after deletion", "Observação: não é possível restaurar após a exclusão"},
    {"Unable to get app version information",
     "Não foi possível obter as informações da versão do aplicativo"},
    {"New Version ", "Nova versão "},
    {"Please enter your mobile first", "Por favor, insira seu celular primeiro"},
    {"Validation code is send", "O código de verificação foi enviado"},
    {"Register", "Cadastrar"},
    {"Reset Password", "Redefinir senha"},
    {"Register successful", "Cadastro realizado com sucesso"},
    {"Reset password successful", "Senha redefinida com sucesso"},
    {"Coming soon", "Em breve"},
    {"Your withdrawal application has been submitted successfully",
     "Sua solicitação de saque foi enviada com sucesso"},
    {"The invitation code has been copied", "O código de convite foi copiado"},
    {"There are currently no announcements", "No momento não há avisos"},
    {"Congratulations! You got", "Parabéns! Você tem"},
    {"PLEASE WAIT", "AGUARDE"},
    {"JOIN NOW", "PARTICIPE AGORA"},
    {"Activity time:", "Período da atividade:"},
    {"Confirm Logout", "Confirmar saída"},
    {"Are you sure you want to logout?", "Tem certeza de que deseja sair da conta?"},
    {"Confirm Close", "Confirmar fechamento"},
    {"Are you sure you want to close the app?", "Tem certeza de que deseja fechar o aplicativo?"},
    {"Nick name can't be empty", "O apelido não pode ficar vazio"},
    {"User info updated", "Informações do usuário atualizadas"},
    {"Member", "Membro"},
    {"Stat", "Situação"},
    {"Register at", "Cadastrado em"},
    {"Serial number", "Número de série"},
    {"Bonus", "Bônus"},
    {"Reward at", "Recompensado em"},
    {"Amount", "Valor"},
    {"Status", "Status"},
    {"Apply at", "Solicitado em"},
    {"Promotion Members", "Membros da promoção"},
    {"Bonus Record", "Registro de bônus"},
    {"Apply to balance", "Transferir para o saldo"},
    {"My Invite Code", "Meu código de convite"},
    {"Total people", "Total de pessoas"},
    {"Contribution", "Contribuição"},
    {"loading", "Carregando"},
    {"Mobile", "Celular"},
    {"First recharge", "Primeiro depósito"},
    {"Numbers of promote", "Promoção"},
    {"Waiting for review", "Aguardando análise"},
    {"Completed", "Concluído"},
    {"Please enter amount", "Por favor, insira o valor"},
    {"Please enter a whole number", "Por favor, insira um número inteiro"},
    {"Your commission apply has been successfully submitted",
     "Sua solicitação de comissão foi enviada com sucesso"},
    {"The invite link has been copied", "O link de convite foi copiado"},
    {"One level", "Nível um"},
    {"Two level", "Nível dois"},
    {"Bonus from first recharge", "Bônus do primeiro depósito"},
    {"Human Recharge", "Depósito manual"},
    {"Human Recharge Cancel", "Depósito manual cancelado"},
    {"Recharge", "Depósito"},
    {"Withdrawal", "Cancelamento"},
    {"Withdrawal Reject", "Saque recusado"},
    {"Order", "Order"},
    {"ZazIz Buy", "ZazIz Compra"},
    {"ZazIz Win", "ZazIz Ganho"},
    {"Bonus from Promotion", "Bônus da promoção"},
    {"Receive Gift", "Presente recebido"},
    {"Receive Event Gift", "Presente de evento recebido"},
    {"ZORoz Lose", "ZORoz Perda"},
    {"ZORoz Win", "ZORoz Ganho"},
    {"ZaruzUdo Lose", "ZaruzUdo Perda"},
    {"ZaruzUdo Win", "ZaruzUdo Ganho"},
    {"DodivuZez Lose", "DodivuZez Perda"},
    {"DodivuZez Win", "DodivuZez Ganho"},
    {"Aviator Lose", "Aviator Perda"},
    {"Aviator Win", "Aviator Ganho"},
    {"RozadoVe Buy", "RozadoVe Compra"},
    {"RozadoVe Win", "RozadoVe Ganho"},
    {"RozadoVe Cancel", "RozadoVe Cancelado"},
    {"ViduVo Join", "ViduVo Entrada"},
    {"ViduVo Exit", "ViduVo Saída"},
    {"ViduVo Win", "ViduVo Ganho"},
    {"Created at", "Criado em"},
    {"Change", "Alteração"},
    {"Type", "Tipo"},
    {"Changed at", "Alterado em"},
    {"Recharge Record", "Registro de depósitos"},
    {"Withdraw Record", "Registro de saques"},
    {"Transaction Record", "Registro de transações"},
    {"Balance", "Equilíbrio"},
    {"Fail", "Falhou"},
    {"Approved, watting for payout", "Aprovado, aguardando pagamento"},
    {"Success", "Sucesso"},
    {"Wait", "Aguardando"},
    {"Reject", "Recusado"},
    {"Transfer out", "Transferência enviada"},
    {"Transfer in", "Transferência recebida"},
    {"Count down", "Contagem regressiva"},
    {"My", "Meus"},
    {"Record", "Registro"},
    {"Your contract is successful completed", "Seu contrato foi concluído com sucesso"},
    {"Period", "Período"},
    {"Contract Money", "Dinheiro"},
    {"Contract Count", "Contagem"},
    {"Delivery", "Entrega"},
    {"Open Price", "Preço de abertura"},
    {"Number & Color", "Número e cor"},
    {"Select", "Seleção"},
    {"Result", "Resultado"},
    {"Create Time", "Hora de criação"},
    {"Orders", "Pedidos"},
    {"Join", "Participar"},
    {"Full Time", "Tempo integral"},
    {"Half Time", "Meia hora"},
    {"Invalid", "Inválido"},
    {"Match ID", "Match ID"},
    {"Match Start Date", "Data de início da partida"},
    {"League", "League"},
    {"Home Team", "Time da casa"},
    {"Client Team", "Time visitante"},
    {"Estimate profit", "Lucro estimado"},
    {"Select Time", "Selecionar tempo"},
    {"Against Score", "Placar apostado"},
    {"Match Score", "Placar da partida"},
    {"Full Time Score", "Pontuação FT"},
    {"Half Time Score", "Pontuação HT"},
    {"Kick-off", "Início"},
    {"Home", "Casa"},
    {"Against", "Contra"},
    {"this match", "esta partida"},
    {"Matching opponent, please wait..", "Procurando adversário, aguarde.."},
    {"Aviator is maintenance, please try again later",
     "O Aviator está em manutenção, tente novamente mais tarde"},
};

// The value is a pointer to the table above, not a copy, so that table must live as long as this
// map; both are globals, which ensures it. A further language needs its own table and an entry
// here, spelled exactly as Net::_currentLanguage spells it. An entry here does not affect
// formatDecimal, which compares the language name itself.
const std::map<std::string, const std::map<std::string, std::string>*> _mLangMap{
    {"Portuguese", &_mPrTextMap}};

// The match is on the whole string, byte for byte. In Portuguese "Fee" gives "Taxa", but "fee" or
// "Fee " comes back unchanged. A sentence with a value already inserted would miss too, so look up
// the fixed part first and join the value afterwards: "New Version " keeps its trailing blank for
// that. The result is a copy, independent of the tables.
std::string GetText(const std::string& content) {
    auto language = _mLangMap.find(Net::_currentLanguage);
    // English ends here, as does an empty or unknown language name.
    if (language == _mLangMap.end()) return content;
    // Changing an English text at the place that asks for it, even by a comma, breaks the link to
    // its row, so both must change together. If a key stood twice in the table, the map would keep
    // just one of the rows, without an error.
    auto row = language->second->find(content);
    // The miss is not logged or reported, so a forgotten row can only be noticed on screen.
    return row == language->second->end() ? content : row->second;
}

namespace {
// Works on its own copy, so the caller's string stays as it was. Going byte by byte is sound for
// UTF-8 text as long as both characters are ASCII, because no byte of a multi-byte character has
// an ASCII value.
std::string Replace(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}
}  // namespace

// Turns "1234.50" into "1234,50" in Portuguese. It expects a plain number without grouping: commas
// already present are left alone, so "1,234.50" would come out as "1,234,50". The result is for
// display; pass it through formatToStandardDecimal before parsing it as a number.
std::string formatDecimal(const std::string& number) {
    return Net::_currentLanguage == "Portuguese" ? Replace(number, '.', ',') : number;
}

// Turns "12,5" into "12.5" and leaves "12.5" as it is, so applying it twice does no harm. It
// undoes formatDecimal for numbers without grouping. Nothing is validated: letters, blanks and an
// empty string pass through, and "1.234,56" becomes "1.234.56", so the caller still has to check
// that the result is a number.
std::string formatToStandardDecimal(const std::string& number) {
    return Replace(number, ',', '.');
}

}  // namespace LangSupport
